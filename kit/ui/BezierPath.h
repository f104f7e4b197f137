#pragma once

#include <vector>

#include "kit/foundation/Geometry.h"

namespace kit {

// A path as a value: lines, cubic curves and arcs in user coordinates, filled by its winding
// rule. A graphics context fills or strokes it, or clips to it.
class BezierPath {
public:
    enum class WindingRule { NonZero, EvenOdd };

    struct Element {
        enum class Kind { MoveTo, LineTo, CurveTo, Arc, Close };
        Kind kind = Kind::MoveTo;
        // MoveTo and LineTo use points[0]; CurveTo the control points then the end point;
        // Arc the centre in points[0].
        Point points[3];
        double radius = 0;
        double startAngle = 0; // degrees, counter-clockwise from the x axis
        double endAngle = 0;
        bool clockwise = false;
        bool operator==(Element const&) const = default;
    };

    static BezierPath rect(Rect rect);
    static BezierPath oval(Rect rect);
    static BezierPath roundedRect(Rect rect, double xRadius, double yRadius);

    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point end, Point control1, Point control2);
    // An arc around `center` from `startAngle` to `endAngle` (degrees), joined to the current
    // point by a line when there is one.
    void appendArc(Point center, double radius, double startAngle, double endAngle, bool clockwise = false);
    void appendPath(BezierPath const& other);
    void close();

    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule) { m_windingRule = rule; }
    std::vector<Element> const& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    // False when any coordinate, radius or angle is infinite or NaN: such a path draws nothing.
    bool isFinite() const;

    bool operator==(BezierPath const&) const = default;

private:
    std::vector<Element> m_elements;
    WindingRule m_windingRule = WindingRule::NonZero;
};

}
