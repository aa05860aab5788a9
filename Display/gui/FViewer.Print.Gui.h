// The viewer's printing on Qt: JPEG files of its pictures, the PDF page, the window maximised
// for a printout, the save dialog of the JPEG button and the toolbar buttons "D3", "D4" and
// "JPEG".
#pragma once

#include <string>

class TBitmap24;
class TViewerFormGui;

// Installs the print shell on the viewer's core and adds the buttons to its toolbar.
void InstallViewerPrinting(TViewerFormGui& Form);

// Writes the picture as a JPEG file (quality 100), whatever the file's extension; raises
// eMinor when the file cannot be written, the old file kept.
void SaveBitmap24AsJpeg(const TBitmap24& Bitmap, const std::string& FileName);
