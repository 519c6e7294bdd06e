#include "client/ui/MdiFrameMenus.h"

#include <QAction>
#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>

namespace qz::client {

namespace {

// "大小(&S)" → "大小", "&Size" → "Size"; "&&" stays an ampersand.
QString withoutLetter(QString text) {
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    text.remove(bracketed);
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(single);
    text.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
    return text;
}

constexpr char kName[] = "qzFrameLetterRemover";

// A frame made apart and then added to the area comes as a child complete with its system menu;
// one made inside the area has its menu by the time it is polished, before it is first shown.
class FrameLetterRemover : public QObject {
public:
    explicit FrameLetterRemover(QMdiArea* area) : QObject(area) {
        setObjectName(QLatin1String(kName));
        area->viewport()->installEventFilter(this);
        for (QMdiSubWindow* frame : area->subWindowList()) TakeLettersOffSystemMenu(*frame);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished)
            if (auto* frame = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child())) TakeLettersOffSystemMenu(*frame);
        return false;
    }
};

}  // namespace

void TakeLettersOffSystemMenu(QMdiSubWindow& frame) {
    if (QMenu* menu = frame.systemMenu())
        for (QAction* a : menu->actions()) a->setText(withoutLetter(a->text()));
    for (QAction* a : frame.actions()) a->setText(withoutLetter(a->text()));
}

void KeepMenuBarLettersFree(QMdiArea* area) {
    // By name: a class without its own meta-object would match any child.
    if (area && !area->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) new FrameLetterRemover(area);
}

}  // namespace qz::client
