// Fuzz harness of the adaptation table's reference-point files: the input read as an import
// file (header and lines), as a BOS point file whose converted lines the import must accept,
// and as coordinate-update lines, over a base model in memory; then the report is built. The
// program's exceptions are answers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BaseModelObjects.h"
#include "CatalogueModules.h"
#include "FuzzElementStart.h"
#include "KitModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "RPS.h"
#include "SolidModules.h"

namespace {

void Start() {
    if (!FuzzStartElements()) {
        return;
    }
    InitializeModelTypesModules();
    InitializeSolidModules();
    InitializeCatalogueModules();
    InitializeKitModules();
    InitializeModelModules();
    static TRPSKeywordArticles articles{"N100001", "N100002", "N100003", "N100004", "N100005"};
    SetRPSKeywordArticles(&articles);
}

// The generation of the standard part list has a harness of its own.
class TFuzzHost : public THeadlessRPSHost {
public:
    void GenerateStandardList(TAdaptation&) override {}
    void UpdateRefDir(TAdaptation&) override {}
};

// Every adaptation the import made is complete: a rest type, positions with "." only.
void CheckCreated(const TBaseModel& Model, int Lines) {
    const TBaseModel::TAdaptationList& list = Model.Adaptations();
    if (list.Count() > Lines) {
        std::abort();
    }
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseModel::TAdaptation& a = list.Items(i);
        if (a.Anlage == anUndefined || a.Status() != astChanged) {
            std::abort();
        }
        for (const std::string* s : {&a.X, &a.Y, &a.Z, &a.U, &a.V, &a.W, &a.DimAn, &a.DimSp}) {
            if (s->find(',') != std::string::npos) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Start();
    TStringList input;
    input.SetText(FuzzBytes(data, size));
    TFuzzHost host;
    {
        TBaseModel model;
        SetCurrentBaseModel(&model);
        TRPSForm form(&host);
        FuzzRun([&] {
            TStringList lines;
            lines.SetText(input.Text());
            TRPSImportHeader header;
            TRPSForm::TakeImportHeader(lines, header);
            TStringList errors;
            form.ReadImportLines(lines, header, size % 2 == 1, errors);
            CheckCreated(model, lines.Count());
            const int count = model.Adaptations().Count();
            form.UpdateCoordinates(input, errors);
            if (model.Adaptations().Count() != count) {
                std::abort();
            }
            TStringList report;
            form.BuildExportLines(report);
        });
        SetCurrentBaseModel(nullptr);
    }
    {
        TBaseModel model;
        SetCurrentBaseModel(&model);
        TRPSForm form(&host);
        FuzzRun([&] {
            TStringList converted, errors;
            TRPSForm::ConvertBos(input, model.Profile, converted);
            form.ReadImportLines(converted, {}, false, errors);
            // A converted point is never refused; only its direction may be reported.
            if (model.Adaptations().Count() != converted.Count()) {
                std::abort();
            }
            for (int i = 0; i < errors.Count(); ++i) {
                if (errors[i].find("Richtungsvektor") == std::string::npos) {
                    std::abort();
                }
            }
        });
        SetCurrentBaseModel(nullptr);
    }
    return 0;
}
