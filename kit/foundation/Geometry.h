#pragma once

#include <algorithm>
#include <compare>

namespace kit {

// Plain geometry values. Screen coordinates of the accessibility interface and the window
// list are top-left global; those of screens and windows are bottom-left, as on the desktop.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(Point const&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(Size const&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin { x, y }, size { width, height } { }
    Rect(Point o, Size s) : origin(o), size(s) { }

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    Rect insetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy }; }
    Rect intersection(Rect const& other) const
    {
        double x0 = std::max(minX(), other.minX());
        double y0 = std::max(minY(), other.minY());
        double x1 = std::min(maxX(), other.maxX());
        double y1 = std::min(maxY(), other.maxY());
        if (x1 <= x0 || y1 <= y0)
            return {};
        return { x0, y0, x1 - x0, y1 - y0 };
    }
    bool operator==(Rect const&) const = default;
};

// A run of characters or items: where it starts and how long it is.
struct Range {
    long long location = 0;
    long long length = 0;
    bool operator==(Range const&) const = default;
};

}
