// TfrmStart: the splash window. Borderless, 400 x 300, centred, its picture ImageMain loaded from
// start.jpg in the client's folder when that file exists (no picture otherwise).
#pragma once

#include <QWidget>

#include <filesystem>

class QLabel;

namespace qz::client {

class TfrmStart : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStart(const std::filesystem::path& homeDir, QWidget* parent = nullptr);

    QLabel* ImageMain;

    bool HasPicture() const;
    // Shows the window and paints it now.
    void ShowAndPaint();
    // The about mode (关于): shown modally until a click or a key closes it.
    void ShowAbout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool aboutMode_ = false;
};

// Keeps the user interface alive (events processed, windows painted) for that many milliseconds.
void WaitWithoutFreezing(int milliseconds);

}  // namespace qz::client
