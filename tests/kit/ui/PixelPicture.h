#pragma once

#include <string>

#include "kit/ui/Image.h"

namespace kit::testing {

// An image as rows of letters, top row first: '.' clear, R G B W K for the opaque primaries,
// white and black, '?' for anything else, so a test reads as the picture it expects.
inline std::string pixelPicture(Image const& image)
{
    using Pixel = Image::Pixel;
    std::string rows;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            Pixel p = image.pixelAt(x, y);
            char letter = '?';
            if (p == Pixel {})
                letter = '.';
            else if (p == Pixel { 255, 0, 0, 255 })
                letter = 'R';
            else if (p == Pixel { 0, 255, 0, 255 })
                letter = 'G';
            else if (p == Pixel { 0, 0, 255, 255 })
                letter = 'B';
            else if (p == Pixel { 255, 255, 255, 255 })
                letter = 'W';
            else if (p == Pixel { 0, 0, 0, 255 })
                letter = 'K';
            rows += letter;
        }
        rows += '\n';
    }
    return rows;
}

}
