// A STEP file with assembly structure and colours through the kernel's extended documents:
// nested groups become sub-assemblies, each shape one part in one colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysColors.h"
#include "SysRtti.Base.h"

class TTopoDS_Shape;

class TQvStepAssembly : public TObject {
    QV_CLASS(TQvStepAssembly, TObject)
public:
    QV_EXCEPTIONS(TQvStepAssembly);

    // A group of the root, or of Parent; groups without parts are left out of the file.
    int AddAssembly(int Parent = kRoot);
    // A copy of Shape, placed as it stands, as a part of the group.
    void AddPart(const TTopoDS_Shape& Shape, TColor Color, int Group = kRoot);
    int PartCount() const { return static_cast<int>(FParts.size()); }
    // Raises eMinor naming the file when the kernel cannot transfer or write it.
    void SaveToFile(const std::string& FileName) const;

    static constexpr int kRoot = 0;

    TQvStepAssembly();
    ~TQvStepAssembly() override;

private:
    struct TPart {
        std::unique_ptr<TTopoDS_Shape> Shape;
        TColor Color;
        int Group;
    };
    std::vector<int> FParents;
    std::vector<TPart> FParts;
};
