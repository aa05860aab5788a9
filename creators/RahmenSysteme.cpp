// The machine-base frame builders that have not landed yet: each leaves the frame empty.
#include "RahmenSysteme.h"

void MkRahmenVjk(double, double, double, TModelQv&) {}

void MkRahmenCnc(double, double, double, TModelQv&) {}
