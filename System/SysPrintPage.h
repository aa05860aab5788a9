// Page parameters of a printout and the callback that renders a page's four view pictures;
// free of Qt, so that the viewer's core can fill and read them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Paper-size codes: 0 the document's default, 8 A3, 9 A4, 256 a size in millimetres.
enum : std::uint16_t { DMPAPER_DEFAULT = 0, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_USER = 256 };

class TSysPrintPageParams {
public:
    TSysPrintPageParams(std::uint16_t paperSize, bool landscape, std::string title,
                        std::string caption)
        : FPaperSize(paperSize), FLandscape(landscape), FTitle(std::move(title)),
          FCaption(std::move(caption)) {}
    // Callbacks tell derived parameters from plain ones.
    virtual ~TSysPrintPageParams() = default;
    std::uint16_t PaperSize() const { return FPaperSize; }
    bool Landscape() const { return FLandscape; }
    const std::string& Title() const { return FTitle; }
    const std::string& Caption() const { return FCaption; }

private:
    std::uint16_t FPaperSize;
    bool FLandscape;
    std::string FTitle;
    std::string FCaption;
};

// Renders the four pictures of a page (perspective, along X, Y and Z) into JPEG files.
using TGetPrintBitmaps =
    std::function<void(const TSysPrintPageParams& params, const std::string& p,
                       const std::string& x, const std::string& y, const std::string& z)>;
