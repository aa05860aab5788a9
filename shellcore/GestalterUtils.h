// What the shell's windows, the console editors and the console generation share: the ticket
// senders through which any module asks the shell for work, the article-number and article
// group tests, the letter templates and the check of console dimension strings, the shown
// project item, the modified mark, the status captions and the images folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "BaseModelObjects.h"
#include "GestalterUtils.IndiData.h"
#include "IAComm.h"
#include "RtlClasses.h"
#include "SysColors.h"
#include "SysKernel.h"
#include "SysProject.h"
#include "SysRtti.h"
#include "SysVarRec.h"

class TQvElement;
class TKTRXAttribute;

QV_ENUM(TStatus, statNone, statGo, statWarning, statStopR, statStopK, statBuilderError)
QV_ENUM(TCheckJob, cjNone, cjReset, cjInit, cjInitGo, cjToStatus, cjToInfo, cjNotToStatus,
        cjNotToInfo, cjRahmenMasse, cjRahmenQuader, cjKoordinaten, cjAda)

std::string CheckJobName(TCheckJob Job);
std::string StatusName(TStatus Status);

// One node of a console's tree: its caption, the node it hangs under (-1 at the top, else the
// index of an earlier node) and its image.
// The answer to "cmd.PrepareExport": whether the part list "Qv.txt" was written. A handler
// that leaves it alone counts as a success.
class TPrepareExportResult : public TObject {
    QV_CLASS(TPrepareExportResult, TObject)
public:
    bool Written = true;
};

struct TConsoleTreeNode {
    std::string Text;
    int ParentNode = -1;
    int ImageIndex = -1;
};

class TGestalterUtils {
public:
    TGestalterUtils() = delete;
    using TAdaptation = TBaseModel::TAdaptation;

    static void AddToInfo(const std::string& Section, const std::string& InfoStr);
    static void ExecPreviewer(TObject* Preview, const std::string& Text);
    static void LoadICBuilder(TAdaptation* Ada, bool TryEdit, bool NoCheck);
    static void UnloadICBuilder();
    static void ExecICBuilder(TICBuilderCommand IBCmd, TStringList* IBText, int IBParam,
                              bool NoCheck);
    static void ExecICBuilder(TICBuilderCommand IBCmd, const TIndiData* IBData);
    static void ExecFSBuilder(TFSBuilderCommand FBCmd, TStringList* FBText, int FBParam);
    static void ActivateAdaptation(TAdaptation* Ada, bool Delayed);
    static void RefreshTV(TAdaptation* Ada, int SelIdx);
    static void RefreshView();
    // False when the part list could not be written; the outputs stop then.
    static bool PrepareExport(bool CalcVB);
    static void SetSignal(TStatus Status, const std::string& Section, const std::string& Message);

    // The nodes RefreshTV shows for an adaptation's console items, in the order they are added.
    static std::vector<TConsoleTreeNode> ConsoleTreeNodes(const TAdaptation* Ada);
    // Remembers, for the next dialog, the screen point of the main window's client area.
    static void SetWindowXYToMainFormButtonPanel(int Left, int Top, int Width, int Height,
                                                 int ClientWidth, int ClientHeight);
};

// The project item the main window shows.
void SetShownProjectItem(TSysProjectManager::TItem* Item);
TSysProjectManager::TItem* GetShownProjectItem();
std::string GetShownProjectFileName();
std::string GetShownProjectFolder();
TSysProjectManager::TItem* GetCurrentProjectItem();
std::string GetCurrentProjectFileName();

// Every editor calls it after a change of the design. The window side sets the status bar's
// marks through the handler it installs.
void MarkProjectModified();
void SetMarkProjectModifiedHandler(std::function<void()> Handler);

// ---- article numbers and article groups ----

std::string ExtractArticleNumber(const std::string& Text);
bool IsArticleNumber(const std::string& Text);
bool IsOneOfTexts(const std::string& Text, const char* T1, const char* T2 = nullptr,
                  const char* T3 = nullptr);
bool IsPressurePieceV1RangeArticle(const std::string& Text);
bool IsPressurePieceV1Article(const std::string& Text);
bool IsPressurePieceV5Article(const std::string& Text);
bool IsPressurePieceV7Article(const std::string& Text);
bool IsBallRestDescription(const std::string& Description);
bool IsM8x1ContactArticle(const std::string& Text);
bool HasDA8Token(const std::string& Text);
bool IsConsoleTemplateRangeArticle(const std::string& Text);
bool HasConsoleTemplate(const std::string& Text);
bool IsCuttableUnitArticle(const std::string& Text);
bool TryGetStandardBoltPinSize(const std::string& Text, int& Size);

// The catalogue's article groups (section "ArticleGroups" of the kit tables).
struct TArticleGroups {
    struct TRange {
        int Low = 0, High = 0;
    };
    std::vector<std::string> PressurePieceV1Range, PressurePieceV1Extra, PressurePieceV5,
        PressurePieceV7, ConsoleTemplateFixed, ConsoleTemplateExtra, CuttableUnitFixed;
    std::vector<TRange> M8x1ContactRanges, ConsoleTemplateRanges, CuttableUnitRange;
    std::vector<int> M8x1ContactExtra;

    // Missing values give empty groups; malformed numbers raise eMinor.
    void LoadFromFile(const std::string& FileName);
    QV_EXCEPTIONS(TArticleGroups);
};
// The groups of the installed kit tables, read on first use.
const TArticleGroups& ArticleGroups();
// Puts other groups in place (null: read the kit tables again on next use).
void SetArticleGroups(const TArticleGroups* Groups);

// ---- dimension strings ----

std::string GetAnlageParamLetters(TAnlage Anlage);
std::string GetSpannParamLetters(TSpann Spann);
std::string ZeroFillParamLetters(const std::string& Letters);

// The edit a checked dimension string came from; its colour shows the result.
class TDimensionEdit {
public:
    virtual ~TDimensionEdit() = default;
    virtual void SetColor(TColor Color) = 0;
};
// Normalises and checks a typed console dimension string; without an edit an error is shown
// as a message. Res is the normalised text, or the text with its faults marked.
bool CheckDimensionString(TDimensionEdit* Edit, const std::string& Text, const std::string& Caption,
                          std::string& Res, int MaxLetters = 2, char Ch = 0);

std::string DecimalCommaToPoint(const std::string& S);
std::string DecimalPointToComma(const std::string& S);
bool HasSubString(const std::string& Sub, const std::string& S);

bool TryGetKTRXAttribute(const TQvElement* Element, const TKTRXAttribute*& Attr);
bool TryGetKTRXAttributeOfClass(const TRttiClass* Cls, const TKTRXAttribute*& Attr);

// ---- images, captions ----

// A file of the "images" folder of the resources.
std::string GetImagesFile(const std::string& Name);
std::string GetImagesFileFmt(std::string_view Fmt, TVarRecs Args);
// False when the file is missing: Path is then the placeholder "nn" with Name's extension, or
// empty without one; each missing name is logged once. Never a fault, so a paint may ask.
bool TryGetImagesFile(const std::string& Name, std::string& Path);
bool TryGetImagesFileFmt(std::string_view Fmt, TVarRecs Args, std::string& Path);

struct TStatusCaptions {
    std::string RPS, Optionen, Flaechen, Adaptionen, BerechnungRahmen, BerechnungLage,
        BerechnungAdaptionen, BerechnungBuilder, Develop;
};
// The colour of the status bar for warnings.
constexpr TColor StatusWarningColor = 0x54D6F5; // RGB(245, 214, 84)
void InitStatusCaptions();
const TStatusCaptions& StatusCaptions();

void GestalterUtilsInitialize();
void GestalterUtilsFinalize();
