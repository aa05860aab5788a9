// A printout read back as a reader sees it, as a googletest assertion.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "PdfInk.Gui.h"

// Every page of File renders and holds dark pixels; Pages is their number (0: any).
inline testing::AssertionResult PdfPagesHaveInk(const std::string& File, int Pages = 0) {
    const std::string problem = PdfInkProblem(File, Pages);
    return problem.empty() ? testing::AssertionSuccess() : testing::AssertionFailure() << problem;
}
