// A paint device that keeps the texts painted on it, each with where it was drawn (in device
// coordinates) and how wide it is, and draws nothing else: what a painting routine shows, read
// without reading pixels.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace qz::testing {

// Captures the text painted through a QPainter instead of pixels. DrawnTexts is a paint device
// whose metric() reports its size at 96 dpi. Its paintEngine() hands out a nested Engine that
// drops lines, shapes and images. That engine follows the painter's transform from each state
// update and records each text item, mapped to device coordinates, in the owner's list. texts()
// returns a sorted copy of that list, and clear() empties it between paintings.
struct DrawnText {
    QString text;
    double left = 0;      // device x of the text's start
    double width = 0;     // its advance
    double baseline = 0;  // device y of its baseline
};

class DrawnTexts : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size) : engine_(*this), size_(size) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    // Left to right.
    std::vector<DrawnText> texts() const {
        std::vector<DrawnText> out = texts_;
        // stable_sort keeps the painting order among texts that start at the same x, so two items
        // drawn at left 10 stay in the order they were painted.
        std::stable_sort(out.begin(), out.end(), [](const DrawnText& a, const DrawnText& b) { return a.left < b.left; });
        return out;
    }
    void clear() { texts_.clear(); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        // A pixel at 96 dpi is 25.4/96 mm, which is 254/960. So 960 pixels report 254 mm, and
        // integer division rounds down.
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(DrawnTexts& owner) : QPaintEngine(QPaintEngine::AllFeatures), owner_(owner) {}
        // Returning true lets QPainter::begin succeed on this device; there is nothing to set up.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            // Only the transform is tracked. Text drawn before any transform update is mapped by
            // the identity.
            if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QPointF at = transform_.map(p);
            // The advance is scaled by m11, the x scale. Under a painter scaled by 2, a 40-pixel
            // item is recorded as 80 wide.
            owner_.texts_.push_back({item.text(), at.x(), item.width() * transform_.m11(), at.y()});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        DrawnTexts& owner_;
        QTransform transform_;
    };

    // The member is mutable because the const paintEngine() must return a non-const pointer to it.
    mutable Engine engine_;
    QSize size_;
    std::vector<DrawnText> texts_;
};

}  // namespace qz::testing
