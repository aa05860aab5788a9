// The program's exporter of the built fixture (the program-wide builder model): VRML through
// the scene writers, STL and IGES through their handlers, STEP as an assembly of kernel solids
// coloured as the program shows the parts, the workpiece among them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FQvViewer.Export.h"
#include "SysBase.h"
#include "SysRtti.Base.h"

class TOccObject;
class TQvElement;
class TQvStepAssembly;

class TQvFixtureExport : public TObject, public TQvViewExporter {
    QV_CLASS(TQvFixtureExport, TObject)
public:
    QV_EXCEPTIONS(TQvFixtureExport);

    void SaveVRML(TDrawKernel& Kernel, const std::string& FileName, bool UseProto,
                  const std::vector<std::string>& Prolog) override;
    // Library is the FreeCAD export's mode; the kernel's assembly has one solid per part in
    // both.
    void ExportStep(const std::string& FileName, bool Library) override;
    void SaveSTL(const std::string& FileName, bool Ascii) override;
    void SaveIGES(const std::string& FileName) override;

    // The part's solid: the kernel shape of a kernel-shape element, the turned profile of a turned
    // part or screw, a ball tip's or a hold-down spring's drawn body, a body of plates' prism
    // (else its box), else its volume items made by the kernel, a molecule's leaves fused into one
    // shape; null for an element without volume.
    static std::unique_ptr<TOccObject> PartSolid(TQvElement& E);
};

void QvFixtureExportInitialize();
void QvFixtureExportFinalize();
