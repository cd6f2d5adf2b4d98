// Window and report layouts are given in twips (1/1440 inch); windows are laid out at 96 dots
// per inch, 15 twips to the pixel.
#pragma once

namespace platform {

constexpr int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

}  // namespace platform
