// Flex parts: parametric parts assembled from mesh pieces and drawn through compiled graphic
// objects. This unit holds the part's life cycle that displayable objects rely on; the kinds
// and their pieces derive from it.
#pragma once

#include <functional>
#include <string>

#include "SysBase.h"
#include "SysCompilableGraphicObject.h"
#include "SysRtti.h"
#include "SysTypes.h"

class TOpenFlexBase : public TObject {
    QV_CLASS(TOpenFlexBase, TObject)
public:
    QV_EXCEPTIONS(TOpenFlexBase);
    QV_NESTED_ENUM(TOpenFlexBase, TState, sfxNone, sfxPrepared, sfxValid, sfxError)

    // Gives a new compiled graphic object; the part owns it.
    using TCreator = std::function<TSysCompilableGraphicObject*()>;

    TOpenFlexBase() = default;

    const std::string& KeyName() const { return FKeyName; }
    const std::string& FileName() const { return FFileName; }
    const std::string& BaseParams() const { return FBaseParams; }
    TState State() const { return FState; }

    // Prepared parts only: every piece gets its compiled objects from Creator.
    void Validate(const TCreator& Creator);
    void DrawFaces(const std::string& Params, const TSysVisuSettings* VisuSettings);
    void DrawEdges(const std::string& Params, const TSysVisuSettings* VisuSettings);

    const std::string& CurrParams() const { return FCurrParams; }
    const TSysVisuSettings* CurrVisuSettings() const { return FCurrVisuSettings; }

protected:
    void SetState(TState Value) { FState = Value; }
    virtual void DoValidate(const TCreator& Creator) {}
    virtual void DoDraw(TSysCompilableGraphicObject::TMode Mode) {}

    std::string FKeyName;
    std::string FFileName;
    std::string FBaseParams;

private:
    void Draw(TSysCompilableGraphicObject::TMode Mode, const std::string& Params,
              const TSysVisuSettings* VisuSettings);

    TState FState = sfxNone;
    std::string FCurrParams;
    const TSysVisuSettings* FCurrVisuSettings = nullptr; // only while drawing
};
