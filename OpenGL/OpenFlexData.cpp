// Flex parts: the life cycle.
#include "OpenFlexData.h"

// Takes a prepared part to the valid state and sends face and edge drawing through one private
// step, which sets the current parameters and settings before the derived class's DoDraw runs.
QV_RTTI_CLASS(OpenFlexData, TOpenFlexBase) {}

void TOpenFlexBase::Validate(const TCreator& Creator) {
    QV_ASSERT(FState == sfxPrepared);
    DoValidate(Creator);
    // Not reached when DoValidate throws, so the part then stays prepared.
    FState = sfxValid;
}

void TOpenFlexBase::Draw(TSysCompilableGraphicObject::TMode Mode, const std::string& Params,
                         const TSysVisuSettings* VisuSettings) {
    FCurrParams = Params;
    FCurrVisuSettings = VisuSettings;
    // Resets the borrowed settings pointer even when DoDraw throws.
    struct TClear {
        const TSysVisuSettings*& S;
        ~TClear() { S = nullptr; }
    } clear{FCurrVisuSettings};
    DoDraw(Mode);
}

void TOpenFlexBase::DrawFaces(const std::string& Params, const TSysVisuSettings* VisuSettings) {
    Draw(TSysCompilableGraphicObject::cgoFaces, Params, VisuSettings);
}

void TOpenFlexBase::DrawEdges(const std::string& Params, const TSysVisuSettings* VisuSettings) {
    Draw(TSysCompilableGraphicObject::cgoEdges, Params, VisuSettings);
}
