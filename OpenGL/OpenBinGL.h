// The glx drawing API: every 3D drawing call of the program, drawn at once on the current
// kernel or recorded as byte code, with the colour table, captions, pick names, face frames and
// the built-in shapes of the kit's raster parts.
#pragma once

#include <cstdint>
#include <string>

#include "DrawKernel.h"
#include "DrawKernelTypes.h"
#include "OpenBinGL.Codes.h"
#include "SysVarRec.h"

// These four types appear below just as pointers and references, so forward declarations are
// enough; code that reaches into one of them has to include its full header.
class TOpenBinData;
class TOpenBinaryConvexFaces;
class TOpenBinaryEdges;
class TOpenInterpreterKernel;

struct TOpenBinGL {
    QV_EXCEPTIONS(TOpenBinGL);
};

// The mode values are 0, 1 and 4 with a gap between them, so compare them for equality and do not
// use them as a range or an array index.
constexpr std::uint8_t GlxModeDirect = 0;
constexpr std::uint8_t GlxModeRecording = 1;
constexpr std::uint8_t GlxModeInterpreting = 4;
// Lies above 0xFFFFFF, the largest 24-bit colour, so a test such as Color < 0x1000000 tells a real
// colour from no colour. The indexed face set relies on this when it picks its drawing colour.
constexpr TColor GlxNoColor = 0x1FFFFFFF;
constexpr int GlxColorTableSize = 64;
constexpr int GlxColorAttributeDepth = 8;

// ---- Mode ----
std::uint8_t GlxMode();
bool IsGlxDirectMode();
bool IsGlxRecording();
bool IsGlxInterpreting();
bool glxIsKernelActive();
// Recording into Data (the byte-code record's stream); the record's CompileBegin/End call them.
void GlxBeginRecording(TOpenBinData& Data);
// The stream given to GlxBeginRecording is held by reference and GlxRecordStream hands out a
// pointer to it, so it has to outlive the recording up to this call.
void GlxEndRecording();
// The stream recording appends to, or none.
TOpenBinData* GlxRecordStream();
// Interpreting into Kernel, which stays the caller's.
void BeginGlxInterpreter(TOpenInterpreterKernel* Kernel);
// Keep the kernel given to BeginGlxInterpreter alive until this call, because it is passed as a
// plain pointer that nothing here keeps valid.
void EndGlxInterpreter();
// Interpreting into a light interpreter of the API's own that writes the record at the end.
void BeginGlxFacesLight(TOpenBinaryConvexFaces& Faces);
// The faces go into the record at this point and not while the drawing calls run, so the record
// given to BeginGlxFacesLight must still exist here and is worth reading only afterwards.
void EndGlxFacesLight();
void BeginGlxEdgesLight(TOpenBinaryEdges& Edges);
void EndGlxEdgesLight();
// The receiver of interpreter mode, or none.
TOpenInterpreterKernel* GlxInterpreter();

// ---- Global drawing state ----
bool GlxColorEnabled();
void SetGlxColorEnabled(bool Value);
bool GlxWireframe();
void SetGlxWireframe(bool Value);
// Hands out the setting itself, so an assignment such as GlxSlices() = 16 changes it for later
// calls too. Code that needs another value for a while has to save the old one and put it back.
std::int32_t& GlxSlices();
std::int32_t GlxCurrentColorIndex();
float GlxCurrentRelValue();
bool GlxCaptionSet();
// Returns a reference to the stored text; take a copy if the old text is still needed after a call
// that changes the caption.
const std::string& GlxCaption();
bool GlxTextMirrored();
int GlxColorAttributeCount();
// Back to the start values (tests and module start).
void GlxResetState();

// ---- Primitives ----
void glxBegin(std::uint32_t Mode);
// As in OpenGL, a normal is current state that the following vertices pick up, so it has to be set
// before the vertex it is meant for.
void glxNormal3(const TVector3D& N);
void glxNormal3f(float X, float Y, float Z);
void glxVertex3(const TVector3D& P);
void glxVertex3f(float X, float Y, float Z);
void glxVertex2f(float X, float Y);
void glxEnd();
void glxPushMatrix();
void glxPopMatrix();
void glxScale(float F);
void glxScale3f(float X, float Y, float Z);
void glxTranslate3(const TVector3D& V);
void glxTranslate3f(float X, float Y, float Z);
void glxRotate3(float Angle, float X, float Y, float Z);
void glxRotateY(float Angle);
void glxRotateZ(float Angle);
void glxMultMatrix(const TMatrix& M);
void glxLineWidth(float Width);
void glxLineBegin(std::uint32_t Mode, double Width, TLineMode Pattern);
void glxLinesBegin();
void glxLinesBegin(double Width);
// Closes a block opened by glxLineBegin; glxEnd belongs to glxBegin, and the two pairs must not be
// mixed.
void glxLineEnd();
void glxKugel(double Radius);
void glxKugelGitter(double Radius);
void glxTube(float BaseRadius, float TopRadius, float Height);
void glxTubeGrid(float BaseRadius, float TopRadius, float Height);
void glxTubeSequence(const std::string& Seq);
void glxTubeSequenceGrid(const std::string& Seq);
void glxCubicSphere(double Radius);
void glxCubicSphereGrid(double Radius);
void glxPushName(std::uint32_t Name);
void glxPopName();
void glxSetFaceMode();
void glxSetLineMode();
void glxComment(const std::string& S);
void glxCommentFmt(std::string_view Fmt, TVarRecs Args);
void glxCallMacro(std::int32_t I);
void glxCallLib(std::int32_t I);
void glxLabel(float X, float Y, float Z, const std::string& Text);
void glxScaledLabel(float X, float Y, float Z, const std::string& Text, float ShortLimit,
                    float FullLimit);
void glxMemoBitmapInit(std::int32_t MaxLines, std::int32_t MaxChars, std::int32_t BackColor,
                       const std::string& FontParams);
void glxMemoBitmapAdd(const std::string& Line);
void glxMemoBitmapDraw(float X, float Y, float Z);
TPixelPoint glxMemoBitmapSize();
// The returned bitmap belongs to the caller and is freed with the pointer, so keep the result for
// as long as the image is needed.
std::unique_ptr<TBitmap24> glxMemoBitmapDrawEx(float X, float Y, float Z, bool Transparent,
                                               bool Rotate90, bool DrawDirect);

// ---- Face and position frames (push; the caller pops) ----
void glxPushXMinus(double Y);
void glxPushXPlus(double X);
void glxPushYMinus();
void glxPushYPlus(double X, double Y);
void glxPushZMinus(double Y);
void glxPushZPlus(double Z);
void glxPushPos(const TVector3D& P);
void glxPushPosDir(const TVector3D& P, const TVector3D& Dir);

// ---- Pick names ----
void glxPushGroupName(TNameGroup Group, std::int32_t Id);
// Obj is 64 bits wide and comes with a Tag, more than the one 32-bit name of glxPushName can hold.
// Pair this call with glxPopObjectName and not with glxPopName.
void glxPushObjectName(std::uint64_t Obj, std::int32_t Tag);
void glxPopObjectName();

// ---- Colours ----
void glxClearColorTable();
void glxWriteColorTable(std::int32_t Index, float R, float G, float B);
void glxReadColorTable(std::int32_t Index, float& R, float& G, float& B);
TColor glxTableColor(std::int32_t Index);
void glxSetColorAbs(std::int32_t Index);
void glxSetColorRel(float F);
void glxSetColorRelBlack();
void glxSetColorRelWhite();
void glxSetColorRelBlackWhite();
void glxSaveColor();
void glxRestoreColor();
void glxPushColorAttributes(double Ambient, double Diffuse);
void glxPopColorAttributes();
// Takes a colour value instead of a table index. A free colour cannot be recorded, so the indexed
// face set calls this outside recording and goes through the colour table while recording.
void glxSetColorValue(TColor Color);
void glxSetColorRGB(float R, float G, float B);

// ---- Captions ----
void glxSetText(const std::string& Text);
void glxPushTextParams(double PX, double PY, double PZ, double AX, double AY, double AZ, double OX,
                       double OY, double OZ, double Scale, std::uint8_t Align);
void glxPushTextFrame(const TVector3D& Position, const TVector3D& Angles, const TVector3D& Offset,
                      double Scale, std::uint8_t Align);
void glxPushTextOffset(const TVector3D& Offset, double Scale, std::uint8_t Align);
void glxSetTextMirrored(bool Mirrored);
void glxDrawText(bool Mirrored);
void glxClearText();

// ---- Built-in shapes (raster units; F: 0 outline, else a face with normal (0, 0, F)) ----
void glxBohrungsSegment();
void glxBohrungsWandInnen();
void glxBohrungsWandAussen();
void glxBohrungsWand3D();
void glxBohrungsDeckel();
void glxBohrungsKreuz3D();
void glxBohrungsKante2D();
void glxBohrungsKante3D();
// With F = 1 the face has the normal (0, 0, 1), with F = -1 the normal (0, 0, -1) and so looks the
// other way; F = 0 leaves just the outline.
void glxORahmen(float W, float H, float B, std::int8_t F);
void glxLRahmen(float W, float H, float B, std::int8_t F);
void glxURahmen(float W, float HL, float HR, float B, std::int8_t F);
void glxRechteck(float X0, float Y0, float X1, float Y1, std::int8_t F);
void glxKreis(float R, float X, float Y, float Z, std::int8_t F);
void glxKreuz(float S, float X, float Y, float Z);
void glxCubeFaces();
void glxCubeEdges();
void glxCubeFacesOpenOuter();
void glxCubeFacesOpenInner();
void glxCubeEdgesInner();
void glxChamferedCube(double X, double Y, double Z, double C1, double C2, double C3, double C4);
void glxDeltaFaces(double H);
void glxDeltaEdges(double H);
void glxOpenLEdges(std::int32_t W, std::int32_t H, std::int32_t L);
void glxOpenUEdges(std::int32_t W, std::int32_t HL, std::int32_t HR, std::int32_t L);
void glxHolePlateThrough(std::int32_t NX, std::int32_t NY, double T);
void glxHolePlateBlind(std::int32_t NX, std::int32_t NY, double T);
void glxStudPlate(std::int32_t NX, std::int32_t NY, double T);
void glxHolePlateEdges(std::int32_t NX, std::int32_t NY, double T);
void glxStudPlateEdges(std::int32_t NX, std::int32_t NY, double T);
void glxQuaderMassivFacesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z);
void glxQuaderMassivEdgesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z);
void glxQuaderMassivFacesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z);
void glxQuaderMassivEdgesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z);
void glxQuaderLightFacesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z);
void glxQuaderLightEdgesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z);
void glxQuaderLightFacesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z);
void glxQuaderLightEdgesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z);
// The order here is HL, W, HR, L, while glxOpenUEdges takes W, HL, HR, L. All of them are
// std::int32_t, so swapped arguments compile and simply give a wrong shape.
void glxQuaderOpenFacesDetailed(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L);
void glxQuaderOpenEdgesDetailed(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L);
void glxQuaderOpenFacesNormal(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L);
void glxQuaderOpenEdgesNormal(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L);

// ---- Recording helpers shared by the API's units ----
namespace OpenBinGL {
// Appends the opcode and returns the stream when recording, else nullptr.
TOpenBinData* Record(TOpenBinaryCalls Op);
} // namespace OpenBinGL
