// A STEP file with assembly structure, names and colours through the kernel's extended
// documents: nested groups become sub-assemblies, each shape one named part in one colour.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SysBase.h"
#include "SysColors.h"
#include "SysRtti.Base.h"

class TTopoDS_Compound;
class TTopoDS_Shape;

class TQvStepAssembly : public TObject {
    QV_CLASS(TQvStepAssembly, TObject)
public:
    QV_EXCEPTIONS(TQvStepAssembly);

    // A group of the root, or of Parent; groups without parts are left out of the file. An
    // empty name leaves the one the kernel makes up.
    int AddAssembly(int Parent = kRoot, const std::string& Name = "");
    // A copy of Shape, placed as it stands, as a part of the group; Name is the product's name
    // in the file.
    void AddPart(const TTopoDS_Shape& Shape, TColor Color, const std::string& Name,
                 int Group = kRoot);
    int PartCount() const { return static_cast<int>(FParts.size()); }
    // Raises eMinor naming the file when the kernel cannot transfer or write it.
    void SaveToFile(const std::string& FileName) const;

    static constexpr int kRoot = 0;

    // The file's text with every character beyond ASCII in the exchange format's own escape:
    // "Ü" as \X2\00DC\X0\, a run of them in one group, points above the 16-bit plane as
    // \X4\. The kernel's writer leaves them as UTF-8 bytes, which only some readers accept.
    static std::string EncodeStepText(std::string_view Text);

    TQvStepAssembly();
    ~TQvStepAssembly() override;

private:
    struct TPart {
        std::unique_ptr<TTopoDS_Shape> Shape;
        TColor Color;
        std::string Name;
        int Group;
    };
    struct TGroup {
        int Parent;
        std::string Name;
    };
    // The groups as nested compounds, the root first; null for a group without parts.
    std::vector<std::unique_ptr<TTopoDS_Compound>> GroupCompounds() const;

    std::vector<TGroup> FGroups;
    std::vector<TPart> FParts;
};
