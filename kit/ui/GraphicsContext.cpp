#include "kit/ui/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/ui/TextRenderer.h"

namespace kit {

namespace {

thread_local std::shared_ptr<GraphicsContext> tCurrent;
thread_local std::vector<std::shared_ptr<GraphicsContext>> tSavedCurrent;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Cairo's errors are sticky: one singular matrix would stop every later drawing, so a
// change that would make the transform singular is never handed to it.
bool isInvertible(cairo_matrix_t matrix)
{
    // Cairo's own test is the determinant, which can underflow where the inverse alone would not.
    double determinant = matrix.xx * matrix.yy - matrix.yx * matrix.xy;
    return std::isfinite(determinant) && determinant != 0 && cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS;
}

bool isFiniteRect(Rect r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

}

void GraphicsContext::CairoRelease::operator()(cairo_t* cairo) const
{
    cairo_destroy(cairo);
}

GraphicsContext::GraphicsContext(ConstructionKey, int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
}

Result<std::shared_ptr<GraphicsContext>> GraphicsContext::makeBitmap(int pixelWidth, int pixelHeight)
{
    if (auto size = Image::checkPixelSize(pixelWidth, pixelHeight); !size)
        return size.error();
    auto context = std::make_shared<GraphicsContext>(ConstructionKey {}, pixelWidth, pixelHeight);
    context->m_surface = Image::surfaceOverWords(context->m_pixels.data(), pixelWidth, pixelHeight);
    if (!context->m_surface)
        return Error("The bitmap could not be made.");
    context->m_cairo.reset(cairo_create(context->m_surface.get()));
    if (cairo_status(context->m_cairo.get()) != CAIRO_STATUS_SUCCESS)
        return Error(std::string("The bitmap could not be drawn into: ") + cairo_status_to_string(cairo_status(context->m_cairo.get())));
    // Cairo's device space has y downwards; ours starts at the lower left with y upwards.
    cairo_translate(context->m_cairo.get(), 0, pixelHeight);
    cairo_scale(context->m_cairo.get(), 1, -1);
    cairo_set_line_width(context->m_cairo.get(), 1.0);
    return context;
}

std::shared_ptr<GraphicsContext> GraphicsContext::current()
{
    return tCurrent;
}

void GraphicsContext::setCurrent(std::shared_ptr<GraphicsContext> context)
{
    tCurrent = std::move(context);
}

void GraphicsContext::saveGraphicsState()
{
    tSavedCurrent.push_back(tCurrent);
    if (tCurrent)
        tCurrent->save();
}

void GraphicsContext::restoreGraphicsState()
{
    KIT_ASSERT(!tSavedCurrent.empty(), "restoreGraphicsState without a matching saveGraphicsState");
    tCurrent = std::move(tSavedCurrent.back());
    tSavedCurrent.pop_back();
    if (tCurrent)
        tCurrent->restore();
}

void GraphicsContext::save()
{
    cairo_save(m_cairo.get());
    m_state.push_back(m_state.back());
}

void GraphicsContext::restore()
{
    KIT_ASSERT(m_state.size() > 1, "GraphicsContext::restore without a matching save");
    cairo_restore(m_cairo.get());
    m_state.pop_back();
}

void GraphicsContext::translate(double dx, double dy)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cairo.get(), &matrix);
    cairo_matrix_translate(&matrix, dx, dy);
    if (!std::isfinite(matrix.x0) || !std::isfinite(matrix.y0))
        return;
    cairo_translate(m_cairo.get(), dx, dy);
}

void GraphicsContext::scale(double sx, double sy)
{
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return;
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cairo.get(), &matrix);
    cairo_matrix_scale(&matrix, sx, sy);
    if (!isInvertible(matrix))
        return;
    cairo_scale(m_cairo.get(), sx, sy);
}

void GraphicsContext::flip(double height)
{
    if (!std::isfinite(height))
        return;
    translate(0, height);
    scale(1, -1);
}

bool GraphicsContext::isFlipped() const
{
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cairo.get(), &matrix);
    // Cairo's device y points downwards: a user step up that goes down there is a flipped y.
    double dx = 0, dy = 1;
    cairo_matrix_transform_distance(&matrix, &dx, &dy);
    return dy > 0;
}

bool GraphicsContext::setPath(BezierPath const& path)
{
    cairo_t* cr = m_cairo.get();
    cairo_new_path(cr);
    if (!path.isFinite())
        return false;
    for (auto const& e : path.elements()) {
        switch (e.kind) {
        case BezierPath::Element::Kind::MoveTo:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case BezierPath::Element::Kind::LineTo:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case BezierPath::Element::Kind::CurveTo:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case BezierPath::Element::Kind::Arc:
            if (e.clockwise)
                cairo_arc_negative(cr, e.points[0].x, e.points[0].y, std::abs(e.radius), radians(e.startAngle), radians(e.endAngle));
            else
                cairo_arc(cr, e.points[0].x, e.points[0].y, std::abs(e.radius), radians(e.startAngle), radians(e.endAngle));
            break;
        case BezierPath::Element::Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
    cairo_set_fill_rule(cr, path.windingRule() == BezierPath::WindingRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    return true;
}

void GraphicsContext::clip(BezierPath const& path)
{
    if (!setPath(path)) {
        // A path that cannot be placed leaves nothing to draw into, not everything.
        cairo_rectangle(m_cairo.get(), 0, 0, 0, 0);
    }
    cairo_clip(m_cairo.get());
}

void GraphicsContext::clipToRect(Rect rect)
{
    clip(BezierPath::rect(rect));
}

Rect GraphicsContext::clipBoundingBox() const
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(m_cairo.get(), &x0, &y0, &x1, &y1);
    if (!(x1 > x0) || !(y1 > y0))
        return {};
    return { x0, y0, x1 - x0, y1 - y0 };
}

void GraphicsContext::beginTransparencyLayer(double alpha)
{
    if (!std::isfinite(alpha))
        alpha = 0;
    m_layerAlphas.push_back(std::clamp(alpha, 0.0, 1.0));
    save();
    cairo_push_group(m_cairo.get());
}

void GraphicsContext::endTransparencyLayer()
{
    KIT_ASSERT(!m_layerAlphas.empty(), "endTransparencyLayer without a matching beginTransparencyLayer");
    double alpha = m_layerAlphas.back();
    m_layerAlphas.pop_back();
    cairo_t* cr = m_cairo.get();
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cr, alpha);
    restore();
}

void GraphicsContext::drawAttributedString(AttributedString const& text, Rect rect)
{
    if (!isFiniteRect(rect) || rect.isEmpty() || text.length() == 0)
        return;
    TextRenderer::draw(*this, text, rect);
}

void GraphicsContext::setLineWidth(double width)
{
    if (!std::isfinite(width) || width < 0)
        return;
    m_state.back().lineWidth = width;
}

void GraphicsContext::setSource(Color const& color)
{
    auto c = color.resolved(appearance());
    cairo_set_source_rgba(m_cairo.get(), c.red, c.green, c.blue, c.alpha);
}

void GraphicsContext::applyOperation()
{
    switch (compositingOperation()) {
    case CompositingOperation::SourceOver:
        cairo_set_operator(m_cairo.get(), CAIRO_OPERATOR_OVER);
        break;
    case CompositingOperation::Copy:
        cairo_set_operator(m_cairo.get(), CAIRO_OPERATOR_SOURCE);
        break;
    case CompositingOperation::Clear:
        cairo_set_operator(m_cairo.get(), CAIRO_OPERATOR_CLEAR);
        break;
    }
}

void GraphicsContext::fill(BezierPath const& path)
{
    if (!setPath(path))
        return;
    setSource(m_state.back().fill);
    applyOperation();
    cairo_fill(m_cairo.get());
}

void GraphicsContext::stroke(BezierPath const& path)
{
    if (!setPath(path))
        return;
    setSource(m_state.back().stroke);
    applyOperation();
    cairo_set_line_width(m_cairo.get(), lineWidth());
    cairo_stroke(m_cairo.get());
}

void GraphicsContext::fillRect(Rect rect)
{
    fill(BezierPath::rect(rect));
}

void GraphicsContext::strokeRect(Rect rect)
{
    stroke(BezierPath::rect(rect));
}

void GraphicsContext::drawImage(Image const& image, Rect rect, double alpha)
{
    paintImage(image, rect, alpha, nullptr);
}

void GraphicsContext::drawTintedImage(Image const& image, Rect rect, Color const& tint, double alpha)
{
    paintImage(image, rect, alpha, &tint);
}

void GraphicsContext::paintImage(Image const& image, Rect rect, double alpha, Color const* tint)
{
    if (!image.hasPixels() || !isFiniteRect(rect) || rect.isEmpty() || !std::isfinite(alpha) || alpha <= 0)
        return;
    cairo_t* cr = m_cairo.get();
    int pw = image.pixelWidth();
    int ph = image.pixelHeight();
    bool flipped = isFlipped();
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_matrix_translate(&matrix, rect.minX(), flipped ? rect.minY() : rect.maxY());
    cairo_matrix_scale(&matrix, rect.width() / pw, (flipped ? 1 : -1) * rect.height() / ph);
    if (!isInvertible(matrix))
        return;
    auto surface = image.cairoSurface();
    if (!surface)
        return;
    cairo_save(cr);
    cairo_set_matrix(cr, &matrix);
    applyOperation();
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_clip(cr);
    if (tint) {
        // A template image: its alpha masks the tint colour.
        auto c = tint->resolved(appearance());
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * std::min(alpha, 1.0));
        cairo_mask_surface(cr, surface.get(), 0, 0);
    } else {
        cairo_set_source_surface(cr, surface.get(), 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(cr, std::min(alpha, 1.0));
    }
    cairo_restore(cr);
    // Cairo may keep a snapshot of a source; detaching here lets the surface go with the image.
    cairo_surface_finish(surface.get());
}

Result<Image> GraphicsContext::makeImage(double scale) const
{
    if (!std::isfinite(scale) || scale <= 0)
        return Error("An image needs a positive scale.");
    cairo_surface_flush(m_surface.get());
    auto bitmap = std::make_shared<Image::Bitmap>();
    bitmap->width = m_width;
    bitmap->height = m_height;
    bitmap->words = m_pixels;
    return Image::withBitmap(std::move(bitmap), scale);
}

}
