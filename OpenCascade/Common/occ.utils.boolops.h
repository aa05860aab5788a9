// Boolean operations on the shapes of two part objects, with a per-thread result code.
#pragma once

#include <memory>
#include <string>

#include "SysKernel.h"
#include "occ.classes.h"

class TOccBoolOps {
public:
    QV_NESTED_ENUM(TOccBoolOps, TOp, bCut, bFuse, bCommon, bSection)
    QV_NESTED_ENUM(TOccBoolOps, TResult, opNone, opSuccess, opFailed)

    // Res is a new object named "<op>_<source 1>_<source 2>", or null when the kernel refused.
    // Kernel exceptions pass with the result left at opNone.
    static bool Execute(TOp _Op, const TOccObject& _Source1, const TOccObject& _Source2,
                        std::unique_ptr<TOccObject>& _Res);
    static bool Cut(const TOccObject& _Source1, const TOccObject& _Source2,
                    std::unique_ptr<TOccObject>& _Res);
    static bool Fuse(const TOccObject& _Source1, const TOccObject& _Source2,
                     std::unique_ptr<TOccObject>& _Res);
    static bool Common(const TOccObject& _Source1, const TOccObject& _Source2,
                       std::unique_ptr<TOccObject>& _Res);
    static bool Section(const TOccObject& _Source1, const TOccObject& _Source2,
                        std::unique_ptr<TOccObject>& _Res);

    // The calling thread's last result.
    static TResult LastResult();
    static std::string ResultAsString();
    static std::string OpName(TOp _Op);

private:
    static bool Run(TOp _Op, const TOccObject& _Source1, const TOccObject& _Source2,
                    std::unique_ptr<TOccObject>& _Res);
};
