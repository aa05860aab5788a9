// The kernel part object: one kernel shape with its identity, name and source file.
//
// Only identity, shape assignment and STEP files so far; the structure tree, tessellation,
// cache and drawing join this class later.
#pragma once

#include <memory>
#include <string>

#include "SysBase.h"
#include "SysRtti.h"
#include "ocd.TopoDS.h"

class TOccObject : public TObject {
    QV_CLASS(TOccObject, TObject)
public:
    QV_EXCEPTIONS(TOccObject);

    // Objects that own no visual settings draw with the global default ones.
    explicit TOccObject(const std::string& _Name = std::string(), bool _OwnsVisuSettings = false);
    ~TOccObject() override;

    int32_t Id() const { return FId; }
    // The name, or "Id=%d Filename=%s" when it is empty.
    std::string GetName() const;
    std::string Name() const { return GetName(); }
    void SetName(const std::string& _Name) { FName = _Name; }
    const std::string& FileName() const { return FFileName; }
    bool OwnsVisuSettings() const { return FOwnsVisuSettings; }

    // Never null: an empty handle until a shape is assigned.
    TTopoDS_Shape& Shape() const { return *FShape; }
    // Null or a null shape clears; the kernel shape is shared, the caller keeps its handle.
    void AssignShape(const TTopoDS_Shape* _Shape);
    void AssignShape(const TTopoDS_Shape& _Shape) { AssignShape(&_Shape); }
    void Assign(const TOccObject* _Value) { AssignShape(_Value ? &_Value->Shape() : nullptr); }
    void Clear() { AssignShape(nullptr); }

    bool LoadFromFile(const std::string& _FileName);
    bool SaveToFile(const std::string& _FileName);

private:
    void SetFileName(const std::string& _FileName);

    int32_t FId;
    std::string FName;
    std::string FFileName;
    bool FOwnsVisuSettings;
    std::unique_ptr<TTopoDS_Shape> FShape;
};
