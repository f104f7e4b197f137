#pragma once

#include <memory>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/Color.h"
#include "kit/ui/Image.h"

typedef struct _cairo cairo_t;

namespace kit {

// Where drawing goes: a bitmap drawn with Cairo. User space starts with its origin at the
// lower left and y upwards, one unit a pixel; translate, scale and flip change it, save and
// restore bracket changes of transform, clip, colours, line width and compositing. Colours
// resolve against the context's appearance. Each thread has its current context.
class GraphicsContext : public std::enable_shared_from_this<GraphicsContext> {
public:
    enum class CompositingOperation { SourceOver, Copy, Clear };

    // A transparent bitmap of the given pixel size; sides outside 1 ... the image limit are refused.
    static Result<std::shared_ptr<GraphicsContext>> makeBitmap(int pixelWidth, int pixelHeight);
    // Only makeBitmap can make the key, so contexts always come with their bitmap.
    class ConstructionKey {
        friend class GraphicsContext;
        ConstructionKey() = default;
    };
    GraphicsContext(ConstructionKey, int width, int height);
    GraphicsContext(GraphicsContext const&) = delete;
    GraphicsContext& operator=(GraphicsContext const&) = delete;

    // The context drawing goes to on this thread; none outside drawing.
    static std::shared_ptr<GraphicsContext> current();
    static void setCurrent(std::shared_ptr<GraphicsContext> context);
    // Saves which context is current and that context's state; the restore makes the saved
    // context current again and gives it back its state.
    static void saveGraphicsState();
    static void restoreGraphicsState();

    void save();
    void restore();

    // Non-finite amounts and a scale of 0 are ignored: they would leave no drawable space.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // Within a band `height` high: the origin moves to the band's top and y points downwards.
    void flip(double height);
    // True when y points downwards on the bitmap.
    bool isFlipped() const;

    // Narrows the clip to the path or rectangle (in user space); restore widens it again.
    void clip(BezierPath const& path);
    void clipToRect(Rect rect);
    // The smallest rectangle in user space around what the clip leaves (empty when nothing).
    Rect clipBoundingBox() const;

    // Drawing between the two calls is gathered apart and then laid over what was there,
    // faded by `alpha` (0 ... 1), so overlapping parts of a faded view do not show through each
    // other. The calls nest and must pair.
    void beginTransparencyLayer(double alpha);
    void endTransparencyLayer();

    Appearance const& appearance() const { return m_state.back().appearance; }
    void setAppearance(Appearance appearance) { m_state.back().appearance = std::move(appearance); }
    void setFillColor(Color color) { m_state.back().fill = std::move(color); }
    void setStrokeColor(Color color) { m_state.back().stroke = std::move(color); }
    void setLineWidth(double width);
    double lineWidth() const { return m_state.back().lineWidth; }
    void setCompositingOperation(CompositingOperation operation) { m_state.back().operation = operation; }
    CompositingOperation compositingOperation() const { return m_state.back().operation; }

    void fill(BezierPath const& path);
    void stroke(BezierPath const& path);
    void fillRect(Rect rect);
    void strokeRect(Rect rect);
    // Draws a pixel image upright into `rect` (its top at the rectangle's visual top, flipped
    // or not), faded by `alpha`. An image without pixels draws nothing.
    void drawImage(Image const& image, Rect rect, double alpha = 1.0);
    // The same for a template image: its alpha masks `tint`.
    void drawTintedImage(Image const& image, Rect rect, Color const& tint, double alpha = 1.0);
    // Draws text upright from the visual top of `rect`, laid out in its width as the text's
    // paragraph style says and clipped to the rectangle (see TextRenderer).
    void drawAttributedString(AttributedString const& text, Rect rect);

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    // The bitmap as it stands, as an image at `scale` pixels per point.
    Result<Image> makeImage(double scale) const;

    // The Cairo context underneath, for the text renderer.
    cairo_t* cairoContext() const { return m_cairo.get(); }

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double lineWidth = 1.0;
        CompositingOperation operation = CompositingOperation::SourceOver;
        Appearance appearance = Appearance::aqua();
    };

    void setSource(Color const& color);
    void paintImage(Image const& image, Rect rect, double alpha, Color const* tint);
    void applyOperation();
    bool setPath(BezierPath const& path);

    int m_width = 0;
    int m_height = 0;
    struct CairoRelease { void operator()(cairo_t*) const; };

    std::vector<std::uint32_t> m_pixels;
    CairoSurfacePointer m_surface;
    std::unique_ptr<cairo_t, CairoRelease> m_cairo;
    std::vector<State> m_state { State {} };
    std::vector<double> m_layerAlphas;
};

}
