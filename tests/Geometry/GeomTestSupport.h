// Comparisons of vectors and matrices entry by entry, shared by the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "RtlClasses.h"
#include "SysWin.h"
#include "SysXML.Fast.h"

inline void ExpectNearVector(const TVector3D& A, const TVector3D& B, double Eps = 1e-12) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(A[i], B[i], Eps) << "component " << i;
    }
}

inline void ExpectNearMatrix(const TMatrix& A, const TMatrix& B, double Eps = 1e-9) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(A[i], B[i], Eps) << "entry " << i;
    }
}

// Writes one root group through Save and reads it back through Load; returns the text.
inline std::string XmlRoundTrip(const std::string& Group,
                                const TSysXMLDocument::TSetItemsProc& Save,
                                const TSysXMLDocument::TGetItemsProc& Load) {
    std::string text;
    {
        TSysXMLDocFast doc(TSysXMLDocument::mWriteString);
        TMemoryStream stream;
        doc.Connect(stream, TSysXMLDocument::wmString);
        doc.SetGroupItem(Group, Save);
        doc.Disconnect();
        text = stream.DataString().substr(3); // without the byte-order mark
    }
    TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
    doc.LoadFromString(text);
    doc.GetGroupItem(Group, Load);
    return text;
}
