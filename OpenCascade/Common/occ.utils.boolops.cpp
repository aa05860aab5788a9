// Boolean operations on part objects through the kernel's Boolean algorithms.
#include "occ.utils.boolops.h"

#include "SysWin.h"
#include "ocd.BRepAlgoAPI.h"

namespace {
// Applies one of four Boolean operations to the shapes of two objects and wraps the outcome in a
// new named object. The named entry points go through Run to Execute, which lets MakeAlgo choose
// the kernel algorithm and then checks whether it is done. The outcome is kept per thread, so it
// must be read on the thread that ran the operation and before the next one there.
thread_local TOccBoolOps::TResult GLastResult = TOccBoolOps::opNone;

// The kernel classes compute in their two-shape constructors, so the caller can ask IsDone at
// once. Operand order matters for the cut, which takes S2 away from S1.
std::unique_ptr<TBRepAlgoAPI_Algo> MakeAlgo(TOccBoolOps::TOp Op, const TTopoDS_Shape& S1,
                                            const TTopoDS_Shape& S2) {
    switch (Op) {
    case TOccBoolOps::bCut:
        return TBRepAlgoAPI_Cut::Create(S1, S2);
    case TOccBoolOps::bFuse:
        return TBRepAlgoAPI_Fuse::Create(S1, S2);
    case TOccBoolOps::bCommon:
        return TBRepAlgoAPI_Common::Create(S1, S2);
    case TOccBoolOps::bSection:
        return TBRepAlgoAPI_Section::Create(S1, S2, true);
    }
    QV_ASSERT_MSG(false, "TOccBoolOps: unknown operation");
    return nullptr;
}
} // namespace

bool TOccBoolOps::Execute(TOp _Op, const TOccObject& _Source1, const TOccObject& _Source2,
                          std::unique_ptr<TOccObject>& _Res) {
    GLastResult = opNone;
    // Cleared before the sources are read, so _Res must not own either of them.
    _Res.reset();
    auto algo = MakeAlgo(_Op, *_Source1.Shape(), *_Source2.Shape());
    if (!algo->IsDone()) {
        GLastResult = opFailed;
        return false;
    }
    const std::string name =
        SafeFormat("%s_%s_%s", {OpName(_Op), _Source1.GetName(), _Source2.GetName()});
    _Res = std::make_unique<TOccObject>(name, false);
    _Res->AssignShape(algo->Shape());
    // Set only once the object holds its shape; an exception on the way leaves opNone.
    GLastResult = opSuccess;
    return true;
}

bool TOccBoolOps::Run(TOp _Op, const TOccObject& _Source1, const TOccObject& _Source2,
                      std::unique_ptr<TOccObject>& _Res) {
    GLastResult = opNone;
    return Execute(_Op, _Source1, _Source2, _Res);
}

bool TOccBoolOps::Cut(const TOccObject& _Source1, const TOccObject& _Source2,
                      std::unique_ptr<TOccObject>& _Res) {
    return Run(bCut, _Source1, _Source2, _Res);
}

bool TOccBoolOps::Fuse(const TOccObject& _Source1, const TOccObject& _Source2,
                       std::unique_ptr<TOccObject>& _Res) {
    return Run(bFuse, _Source1, _Source2, _Res);
}

bool TOccBoolOps::Common(const TOccObject& _Source1, const TOccObject& _Source2,
                         std::unique_ptr<TOccObject>& _Res) {
    return Run(bCommon, _Source1, _Source2, _Res);
}

bool TOccBoolOps::Section(const TOccObject& _Source1, const TOccObject& _Source2,
                          std::unique_ptr<TOccObject>& _Res) {
    return Run(bSection, _Source1, _Source2, _Res);
}

TOccBoolOps::TResult TOccBoolOps::LastResult() {
    return GLastResult;
}

std::string TOccBoolOps::ResultAsString() {
    return TEnum<TResult>::Name(GLastResult);
}

// The text also goes into the names of result objects, so renaming an enumerator changes those
// names.
std::string TOccBoolOps::OpName(TOp _Op) {
    return TEnum<TOp>::Name(_Op);
}
