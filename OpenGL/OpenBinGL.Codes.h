// The byte-code instruction set: opcodes of recorded glx calls and the kinds of their operands.
#pragma once

#include <cstdint>

#include "SysKernel.h"

QV_ENUM(TOpenBinaryCalls, obglNone, obglBegin, obglNormal3, obglVertex3, obglVertex2, obglEnd,
        obglPushMatrix, obglPopMatrix, obglScale3, obglTranslate3, obglRotate3, obglMultMatrix,
        obglLineWidth, obglPushName, obglPopName, obglxClearColorTable, obglxWriteColorTable,
        obglxSetColorAbs, obglxSetColorRel, obglxSetColorRelBlack, obglxSetColorRelWhite,
        obglxSetColorRelBlackWhite, obglxCallMacro, obglxCallLib, obglxComment, obglxLabel,
        obglxScaledLabel, obglxSetText, obglxPushTextParams, obglxSetTextMirrored, obglxDrawText,
        obglxClearText, obglxBohrungsSegment, obglxBohrungsWandInnen, obglxBohrungsWandAussen,
        obglxBohrungsWand3D, obglxBohrungsDeckel, obglxBohrungsKreuz3D, obglxBohrungsKante2D,
        obglxBohrungsKante3D, obglxORahmen, obglxLRahmen, obglxURahmen, obglxRechteck, obglxKreis,
        obglxKreuz, obglxKugel, obglxKugelGitter, obglxTube, obglxTubeGrid, obglxTubeSequence,
        obglxTubeSequenceGrid, obglxCubicSphere, obglxCubicSphereGrid, obglxLineBegin, obglxLineEnd,
        obglxCubeFaces, obglxCubeEdges, obglxCubeFacesOpenOuter, obglxCubeFacesOpenInner,
        obglxCubeEdgesInner, obglxChamferedCube, obglxDeltaFaces, obglxDeltaEdges, obglxOpenLEdges,
        obglxOpenUEdges, obglxPushXMinus, obglxPushXPlus, obglxPushYMinus, obglxPushYPlus,
        obglxPushZMinus, obglxPushZPlus, obglxQuaderMassivFacesDetailed,
        obglxQuaderMassivEdgesDetailed, obglxQuaderMassivFacesNormal, obglxQuaderMassivLinesNormal,
        obglxQuaderMassivEdgesNormal, obglxQuaderLightFacesDetailed, obglxQuaderLightEdgesDetailed,
        obglxQuaderLightFacesNormal, obglxQuaderLightLinesNormal, obglxQuaderLightEdgesNormal,
        obglxQuaderOpenFacesDetailed, obglxQuaderOpenEdgesDetailed, obglxQuaderOpenFacesNormal,
        obglxQuaderOpenLinesNormal, obglxQuaderOpenEdgesNormal, obglxMemoBitmapInit,
        obglxMemoBitmapAdd, obglxMemoBitmapDraw, obglxSetFaceMode, obglxSetLineMode, obglxSaveColor,
        obglxRestoreColor, obglxPushColorAttributes, obglxPopColorAttributes, obglError)

constexpr int OpenBinaryCallCount = 97;

// The operands of an opcode, one letter each: N number, I whole number, B Boolean, F face
// direction, P line pattern, S text. Reserved opcodes have none (and no replay).
const char* OpenBinaryOperands(int Opcode);
// Opcodes that no glx call writes; the player refuses them.
bool IsReservedOpenBinaryCall(int Opcode);
