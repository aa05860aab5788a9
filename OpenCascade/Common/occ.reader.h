// Readers of part files into kernel shapes: STEP, IGES and STL, and one entry point that
// chooses the reader by the file's extension.
//
// The Try operations never raise: they leave the reason of a failure in the last reader
// error, one text for all readers (readers run on the GUI thread). File names are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "SysBase.h"
#include "ocd.IgesControl.h"
#include "ocd.StepControl.h"
#include "ocd.StlAPI.h"
#include "ocd.TopoDS.h"

// A read that failed; the message names the reader, the file and the reason.
class eOccReader : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eOccReader"; }
};

class TCommonReader {
public:
    QV_EXCEPTIONS(TCommonReader);
    virtual ~TCommonReader() = default;
    TCommonReader(const TCommonReader&) = delete;
    TCommonReader& operator=(const TCommonReader&) = delete;

    // The phases of a read that report their progress: the file's bytes taken in by the
    // kernel's reader while it reads, the file's entities read (reported once, when all are),
    // the transfer into shapes (in hundredths, the last when it ends).
    enum TReadPhase { rpReadBytes, rpRead, rpTransfer };
    using TProgressEvent = std::function<void(TReadPhase Phase, int64_t Done, int64_t Total)>;

    TIFSelect_ReturnStatus State() const { return FState; }
    std::string StateAsString() const;
    // What the kernel reported when the read failed: a fault inside it or the first entity
    // that could not be transferred; empty otherwise.
    const std::string& Failure() const { return FFailure; }
    // Whom every read reports its progress to, while set (one for all readers, as the last
    // error is).
    static TProgressEvent& ProgressEvent();
    // The result, owned by the reader; null before a successful read.
    const TTopoDS_Shape* Shape() const { return FShape.get(); }

    // By extension without regard to case: ".stp", ".step", ".igs", ".iges", ".stl".
    static bool TrySmartExecute(const std::string& FileName, std::unique_ptr<TTopoDS_Shape>& Res);
    static std::unique_ptr<TTopoDS_Shape> SmartExecute(const std::string& FileName);
    // The kernel's own shape file under the readers' guard; null (LastError the reason) when it
    // cannot be read.
    static std::unique_ptr<TTopoDS_Shape> TryReadBrep(const std::string& FN);
    static const std::string& LastError();
    static void ClearLastError();

protected:
    TCommonReader() = default;
    // True when the file was read into Shape.
    virtual bool Load(const std::string& FN) = 0;
    void SetShape(std::unique_ptr<TTopoDS_Shape> _Shape) { FShape = std::move(_Shape); }
    void SetFailure(std::string Text) { FFailure = std::move(Text); }
    TIFSelect_ReturnStatus FState = IFSelect_RetVoid;

    // Shared by the readers' class operations: a reader of class R reads FN; Res is a new
    // handle on its shape.
    template <class R>
    static bool TryExecuteWith(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res);
    // The same, raising eOccReader "<ReaderClass> (<file>) failed (<reason>)".
    template <class R>
    static std::unique_ptr<TTopoDS_Shape> ExecuteWith(const std::string& FN,
                                                      const char* ReaderClass);

private:
    static bool TryLoad(TCommonReader& Reader, const std::string& FN,
                        std::unique_ptr<TTopoDS_Shape>& Res);
    std::unique_ptr<TTopoDS_Shape> FShape;
    std::string FFailure;
};

// The readers of the kernel's exchange framework.
class TXSReader : public TCommonReader {
public:
    // False for a missing file or a kernel status other than done. A file on a network drive
    // is read from a temporary copy, deleted afterwards.
    bool LoadFromFile(const std::string& FN);

protected:
    TXSReader(std::unique_ptr<TXSControl_Reader> _Reader, const char* _ClassName,
              const char* _CopyExt);
    bool Load(const std::string& FN) override { return LoadFromFile(FN); }

private:
    TIFSelect_ReturnStatus GuardedRead(const std::string& FN);
    std::unique_ptr<TXSControl_Reader> FReader;
    const char* FClassName;
    const char* FCopyExt;
};

class TStepReader : public TXSReader {
public:
    TStepReader();
    static bool TryExecute(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res);
    // Raises eOccReader "TStepReader (<file>) failed (<reason>)".
    static std::unique_ptr<TTopoDS_Shape> Execute(const std::string& FN);
};

class TIgesReader : public TXSReader {
public:
    TIgesReader();
    static bool TryExecute(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res);
    static std::unique_ptr<TTopoDS_Shape> Execute(const std::string& FN);
};

class TStlReader : public TCommonReader {
public:
    TStlReader();
    // IFSelect_RetDone, or IFSelect_RetError when the kernel reader fails.
    TIFSelect_ReturnStatus LoadFromFile(const std::string& FN);
    static bool TryExecute(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res);
    static std::unique_ptr<TTopoDS_Shape> Execute(const std::string& FN);

protected:
    bool Load(const std::string& FN) override { return LoadFromFile(FN) == IFSelect_RetDone; }

private:
    std::unique_ptr<TStlAPI_Reader> FReader;
};
