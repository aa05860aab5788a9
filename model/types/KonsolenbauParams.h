// Console construction parameters: the construction types a console creator chooses from.
#pragma once

#include "SysKernel.h"

QV_ENUM(TKonsolenBauart, kbaNone, kbaLeer, kbaIStumpf, kbaLStumpf, kbaLAuflager, kbaLLStumpf)
