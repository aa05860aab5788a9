// The global status bar's data-modified and project-modified marks.
#pragma once

class TViewModified {
public:
    virtual ~TViewModified() = default;
    virtual bool DataModified() const = 0;
    virtual bool ProjectModified() const = 0;
    // All: both marks, else the data-modified mark only.
    virtual void ResetModified(bool All) = 0;
};
