// The machine-base frame builders that have not landed yet: each leaves the frame empty.
#include "RahmenSysteme.h"

void MkRahmenCnc(double, double, double, TModelQv&) {}
