// The windows the main window works with but does not own: one interface per companion, set at
// construction. Until a companion lands the main window runs with an empty one (its commands
// disabled); tests set recording ones.
#pragma once
