// Operand kinds of the byte-code instructions.
#include "OpenBinGL.Codes.h"

namespace {
const char* const Operands[OpenBinaryCallCount] = {
    "",                 // obglNone
    "I",                // obglBegin
    "NNN",              // obglNormal3
    "NNN",              // obglVertex3
    "NN",               // obglVertex2
    "",                 // obglEnd
    "",                 // obglPushMatrix
    "",                 // obglPopMatrix
    "NNN",              // obglScale3
    "NNN",              // obglTranslate3
    "NNNN",             // obglRotate3
    "NNNNNNNNNNNNNNNN", // obglMultMatrix
    "N",                // obglLineWidth
    "II",               // obglPushName
    "",                 // obglPopName
    "",                 // obglxClearColorTable
    "INNN",             // obglxWriteColorTable
    "I",                // obglxSetColorAbs
    "N",                // obglxSetColorRel
    "",                 // obglxSetColorRelBlack
    "",                 // obglxSetColorRelWhite
    "",                 // obglxSetColorRelBlackWhite
    "I",                // obglxCallMacro
    "I",                // obglxCallLib
    "S",                // obglxComment
    "NNNS",             // obglxLabel
    "NNNSNN",           // obglxScaledLabel
    "S",                // obglxSetText
    "NNNNNNNNNNI",      // obglxPushTextParams
    "B",                // obglxSetTextMirrored
    "B",                // obglxDrawText
    "",                 // obglxClearText
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",      // obglxBohrungsSegment .. obglxBohrungsKante3D
    "NNNF",  // obglxORahmen
    "NNNF",  // obglxLRahmen
    "NNNNF", // obglxURahmen
    "NNNNF", // obglxRechteck
    "NNNNF", // obglxKreis
    "NNNN",  // obglxKreuz
    "N",     // obglxKugel
    "N",     // obglxKugelGitter
    "NNN",   // obglxTube
    "NNN",   // obglxTubeGrid
    "S",     // obglxTubeSequence
    "S",     // obglxTubeSequenceGrid
    "N",     // obglxCubicSphere
    "N",     // obglxCubicSphereGrid
    "INP",   // obglxLineBegin
    "",      // obglxLineEnd
    "",
    "",
    "",
    "",
    "",        // obglxCubeFaces .. obglxCubeEdgesInner
    "NNNNNNN", // obglxChamferedCube
    "N",       // obglxDeltaFaces
    "N",       // obglxDeltaEdges
    "",        // obglxOpenLEdges (reserved)
    "",        // obglxOpenUEdges (reserved)
    "N",       // obglxPushXMinus
    "N",       // obglxPushXPlus
    "",        // obglxPushYMinus
    "NN",      // obglxPushYPlus
    "N",       // obglxPushZMinus
    "N",       // obglxPushZPlus
    "III",     // obglxQuaderMassivFacesDetailed
    "III",     // obglxQuaderMassivEdgesDetailed
    "III",     // obglxQuaderMassivFacesNormal
    "III",     // obglxQuaderMassivLinesNormal (reserved; dumped with three)
    "III",     // obglxQuaderMassivEdgesNormal
    "III",     // obglxQuaderLightFacesDetailed
    "III",     // obglxQuaderLightEdgesDetailed
    "III",     // obglxQuaderLightFacesNormal
    "III",     // obglxQuaderLightLinesNormal (reserved; dumped with three)
    "III",     // obglxQuaderLightEdgesNormal
    "IIII",    // obglxQuaderOpenFacesDetailed
    "IIII",    // obglxQuaderOpenEdgesDetailed
    "IIII",    // obglxQuaderOpenFacesNormal
    "III",     // obglxQuaderOpenLinesNormal (reserved; dumped with three)
    "IIII",    // obglxQuaderOpenEdgesNormal
    "IIIS",    // obglxMemoBitmapInit
    "S",       // obglxMemoBitmapAdd
    "NNN",     // obglxMemoBitmapDraw
    "",        // obglxSetFaceMode
    "",        // obglxSetLineMode
    "",        // obglxSaveColor
    "",        // obglxRestoreColor
    "NN",      // obglxPushColorAttributes
    "",        // obglxPopColorAttributes
    "",        // obglError
};
} // namespace

const char* OpenBinaryOperands(int Opcode) {
    return Opcode >= 0 && Opcode < OpenBinaryCallCount ? Operands[Opcode] : "";
}

bool IsReservedOpenBinaryCall(int Opcode) {
    switch (Opcode) {
    case obglxOpenLEdges:
    case obglxOpenUEdges:
    case obglxQuaderMassivLinesNormal:
    case obglxQuaderLightLinesNormal:
    case obglxQuaderOpenLinesNormal:
    case obglError:
        return true;
    default:
        return Opcode < 0 || Opcode >= OpenBinaryCallCount;
    }
}
