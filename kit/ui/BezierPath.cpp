#include "kit/ui/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The control-point distance that makes a cubic curve follow a quarter circle.
constexpr double kQuarterCircleKappa = 0.5522847498307936;

bool isFinitePoint(Point p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}

BezierPath BezierPath::rect(Rect r)
{
    BezierPath path;
    path.moveTo(r.origin);
    path.lineTo({ r.maxX(), r.minY() });
    path.lineTo({ r.maxX(), r.maxY() });
    path.lineTo({ r.minX(), r.maxY() });
    path.close();
    return path;
}

BezierPath BezierPath::oval(Rect r)
{
    return roundedRect(r, r.width() / 2, r.height() / 2);
}

BezierPath BezierPath::roundedRect(Rect r, double xRadius, double yRadius)
{
    double rx = std::clamp(xRadius, 0.0, std::max(0.0, r.width() / 2));
    double ry = std::clamp(yRadius, 0.0, std::max(0.0, r.height() / 2));
    if (rx == 0 || ry == 0)
        return rect(r);
    double kx = rx * kQuarterCircleKappa;
    double ky = ry * kQuarterCircleKappa;
    BezierPath path;
    path.moveTo({ r.minX() + rx, r.minY() });
    path.lineTo({ r.maxX() - rx, r.minY() });
    path.curveTo({ r.maxX(), r.minY() + ry }, { r.maxX() - rx + kx, r.minY() }, { r.maxX(), r.minY() + ry - ky });
    path.lineTo({ r.maxX(), r.maxY() - ry });
    path.curveTo({ r.maxX() - rx, r.maxY() }, { r.maxX(), r.maxY() - ry + ky }, { r.maxX() - rx + kx, r.maxY() });
    path.lineTo({ r.minX() + rx, r.maxY() });
    path.curveTo({ r.minX(), r.maxY() - ry }, { r.minX() + rx - kx, r.maxY() }, { r.minX(), r.maxY() - ry + ky });
    path.lineTo({ r.minX(), r.minY() + ry });
    path.curveTo({ r.minX() + rx, r.minY() }, { r.minX(), r.minY() + ry - ky }, { r.minX() + rx - kx, r.minY() });
    path.close();
    return path;
}

void BezierPath::moveTo(Point point)
{
    Element e;
    e.kind = Element::Kind::MoveTo;
    e.points[0] = point;
    m_elements.push_back(e);
}

void BezierPath::lineTo(Point point)
{
    Element e;
    e.kind = Element::Kind::LineTo;
    e.points[0] = point;
    m_elements.push_back(e);
}

void BezierPath::curveTo(Point end, Point control1, Point control2)
{
    Element e;
    e.kind = Element::Kind::CurveTo;
    e.points[0] = control1;
    e.points[1] = control2;
    e.points[2] = end;
    m_elements.push_back(e);
}

void BezierPath::appendArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Element e;
    e.kind = Element::Kind::Arc;
    e.points[0] = center;
    e.radius = radius;
    e.startAngle = startAngle;
    e.endAngle = endAngle;
    e.clockwise = clockwise;
    m_elements.push_back(e);
}

void BezierPath::appendPath(BezierPath const& other)
{
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
}

void BezierPath::close()
{
    Element e;
    e.kind = Element::Kind::Close;
    m_elements.push_back(e);
}

bool BezierPath::isFinite() const
{
    return std::all_of(m_elements.begin(), m_elements.end(), [](Element const& e) {
        return std::all_of(std::begin(e.points), std::end(e.points), isFinitePoint)
            && std::isfinite(e.radius) && std::isfinite(e.startAngle) && std::isfinite(e.endAngle);
    });
}

}
