// Writers of kernel shapes into part files: STEP (also of single curves and surfaces, made
// an edge or a face first) and STL.
#pragma once

#include <memory>
#include <string>

#include "SysBase.h"
#include "ocd.Geom.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.StepControl.h"
#include "ocd.StlAPI.h"
#include "ocd.TopoDS.h"

class TCustomWriter {
public:
    QV_EXCEPTIONS(TCustomWriter);
    // The shape stays the caller's.
    explicit TCustomWriter(const TTopoDS_Shape& Shape) : FShape(Shape) {}
    virtual ~TCustomWriter() = default;
    TCustomWriter(const TCustomWriter&) = delete;
    TCustomWriter& operator=(const TCustomWriter&) = delete;

    TIFSelect_ReturnStatus State() const { return FState; }
    const TTopoDS_Shape& Shape() const { return FShape; }
    // True when State is done.
    virtual bool SaveToFile(const std::string& FN) = 0;

    // A name with a zero byte inside cannot reach the kernel whole: raises eSevere.
    static void CheckFileName(const std::string& FN);

protected:
    TIFSelect_ReturnStatus FState = IFSelect_RetVoid;

private:
    const TTopoDS_Shape& FShape;
};

class TStepWriter : public TCustomWriter {
public:
    explicit TStepWriter(const TTopoDS_Shape& Shape);
    ~TStepWriter() override;
    // A refused file name raises; every other failure is the kernel's status.
    bool SaveToFile(const std::string& FN) override;

    static TIFSelect_ReturnStatus Execute(const std::string& FN, const TTopoDS_Shape& Source);
    // A curve is written as an edge over it, a surface as a face on it.
    static TIFSelect_ReturnStatus Execute(const std::string& FN, const THandle_Geom_Curve& Source);
    static TIFSelect_ReturnStatus Execute(const std::string& FN,
                                          const THandle_Geom_Surface& Source);
    // An adaptor gives its underlying curve or surface.
    static TIFSelect_ReturnStatus Execute(const std::string& FN, const TGeomAdaptor_Curve& Source);
    static TIFSelect_ReturnStatus Execute(const std::string& FN,
                                          const TGeomAdaptor_Surface& Source);
    // The wrapper hands its kernel surface to a handle of its own.
    static TIFSelect_ReturnStatus Execute(const std::string& FN, TGeom_Surface& Source);

private:
    std::unique_ptr<TSTEPControl_Writer> FWriter;
};

class TStlWriter : public TCustomWriter {
public:
    explicit TStlWriter(const TTopoDS_Shape& Shape);
    // Every failure, a refused file name too, is IFSelect_RetError.
    bool SaveToFile(const std::string& FN) override;

    static TIFSelect_ReturnStatus Execute(const std::string& FN, const TTopoDS_Shape& Source);

private:
    std::unique_ptr<TStlAPI_Writer> FWriter;
};
