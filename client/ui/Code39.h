// Code 39 bar codes, drawn by us: the characters 0-9, A-Z, space and - . $ / + %, framed by the
// start and stop character "*". Each character is five bars and four spaces, three of the nine
// wide; characters are parted by a narrow space.
#pragma once

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace qz::client {

// The elements of the code for the text, bar first, "n" narrow and "w" wide, characters parted
// by a narrow space ("n"), start and stop included; lower-case letters are taken as upper case.
// Nothing when the text is empty or holds a character Code 39 has no pattern for.
std::optional<QString> Code39Elements(const QString& text);

// The width of the code in narrow modules for a wide element of `ratio` narrow ones.
double Code39Modules(const QString& elements, double ratio = 3.0);

// Draws the code into the rectangle (black bars, the width shared out by modules); false and
// nothing drawn when the text cannot be coded.
bool DrawCode39(QPainter& painter, const QRectF& rect, const QString& text, double ratio = 3.0);

}  // namespace qz::client
