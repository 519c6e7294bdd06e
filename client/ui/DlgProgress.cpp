/*
 * Implements the shared progress dialog: a fixed-width message, a bar and a cancel button in a
 * dialog that cannot be resized. It is centred on the primary screen and reset each time the
 * program shows it. Cancelling only sets Tag for the caller to poll; the dialog closes itself only
 * when Closable allows it.
 */
#include "client/ui/DlgProgress.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace qz::client {

TdlgProgress* dlgProgress = nullptr;

TdlgProgress::TdlgProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      MessageText(new QLabel(this)),
      ProgressBar(new QProgressBar(this)),
      btnCancel(new QPushButton(QStringLiteral("取消(&C)"), this)) {
    setObjectName(QStringLiteral("dlgProgress"));
    setWindowTitle(QStringLiteral("请稍候..."));
    MessageText->setObjectName(QStringLiteral("MessageText"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Not auto-default, so pressing Enter does not trigger cancel.
    btnCancel->setAutoDefault(false);
    // A fixed width: the message (a restored statement, say) is cut, the dialog keeps its size.
    MessageText->setFixedWidth(360);
    MessageText->setMinimumHeight(MessageText->fontMetrics().height() * 2);
    MessageText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MessageText);
    layout->addWidget(ProgressBar);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a single border: not resizable

    connect(btnCancel, &QPushButton::clicked, this, &TdlgProgress::btnCancelClick);
}

TdlgProgress::~TdlgProgress() {
    // Cleared only when the global still points at this dialog, so a newer dialog stays
    // registered.
    if (dlgProgress == this) dlgProgress = nullptr;
}

void TdlgProgress::StepIt() {
    int next = ProgressBar->value() + Step;
    // With range 0 to 100 and Step 10, a value of 100 steps to 110, which is past the maximum, so
    // it wraps to 0.
    if (next > ProgressBar->maximum()) next = ProgressBar->minimum();
    ProgressBar->setValue(next);
}

void TdlgProgress::FormShow() {
    // 0 is clamped into the range, so a bar set to 10..50 starts at 10. Tag and Closable are reset
    // for every showing.
    ProgressBar->setValue(std::clamp(0, ProgressBar->minimum(), ProgressBar->maximum()));
    Tag = 0;
    Closable = false;
}

void TdlgProgress::btnCancelClick() {
    Tag = 1;
    if (Closable) close();
}

void TdlgProgress::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Shows that come from the window system, such as restoring the window, neither move the
    // dialog nor reset it.
    if (e->spontaneous()) return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    FormShow();
}

// Esc does not dismiss the dialog: only the cancel button asks to stop.
void TdlgProgress::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace qz::client
