// Element lines both ways; the field store is the element model's data object.
#include "QvStrings.h"

#include "QvBlech.h"
#include "QvKugelAdapter.h"
#include "QvModelServices.h"
#include "SysLogger.h"
#include "SysTMS.h"
#include "SysWin.Files.h"
#include "SysWin.h"

namespace {
// A field cannot hold ";": names and texts written into a line lose it to a blank.
std::string FieldText(std::string S) {
    for (char& c : S) {
        if (c == ';') {
            c = ' ';
        }
    }
    return S;
}

// Decimal, or hexadecimal after "$".
bool TryLineInt(const std::string& Text, std::int64_t& V) {
    const std::string t = TrimBlanks(Text);
    if (t.empty()) {
        return false;
    }
    // "$" takes one to sixteen hex digits, enough to fill 64 bits, so "$FFFFFFFFFFFFFFFF" comes
    // back as -1. V is written only on success.
    std::size_t i = 0;
    std::uint64_t acc = 0;
    if (t[0] == '$') {
        if (t.size() == 1 || t.size() > 17) {
            return false;
        }
        for (i = 1; i < t.size(); ++i) {
            const int d = HexDigitValue(t[i]);
            if (d < 0) {
                return false;
            }
            acc = acc << 4 | static_cast<std::uint64_t>(d);
        }
        V = static_cast<std::int64_t>(acc);
        return true;
    }
    const bool neg = t[0] == '-';
    if (t[0] == '-' || t[0] == '+') {
        i = 1;
    }
    // A sign without digits fails. At most 18 digits keeps acc below 10^18, so neither the sum nor
    // its negation can overflow the 64-bit type.
    if (i == t.size() || t.size() - i > 18) {
        return false;
    }
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') {
            return false;
        }
        acc = acc * 10 + static_cast<std::uint64_t>(t[i] - '0');
    }
    V = neg ? -static_cast<std::int64_t>(acc) : static_cast<std::int64_t>(acc);
    return true;
}

// Joins two parts with one blank and adds none when a side is empty, so an absent part leaves no
// stray separator in a parameter text or offset sequence.
std::string JoinBlank(const std::string& A, const std::string& B) {
    if (A.empty()) {
        return B;
    }
    return B.empty() ? A : A + " " + B;
}

// Stands in for an article that could not be made. The "?" before the article number keeps the
// missing article recognisable in the loaded model.
std::unique_ptr<TQvElement> Placeholder(const std::string& ArtNr) {
    auto e = std::make_unique<TQvElement>();
    e->InitLWH("?" + ArtNr, apNone, 10, 10, 10);
    return e;
}

// Field 5 of a builder line: "name#id"; the id must be the line's creation id.
void ApplyPropertyName(TQvElement& E, const TQvBuilderElementData& D, const std::string& Line) {
    const std::string f5 = D.PropertyName();
    E.SetSectionName(f5);
    // The last "#" separates the id, so a name may contain "#" itself: "A#1#25" gives the name
    // "A#1" and the id "25".
    const std::size_t p = f5.rfind('#');
    const std::string name = p == std::string::npos ? f5 : f5.substr(0, p);
    if (p != std::string::npos) {
        std::string id = TrimBlanks(f5.substr(p + 1));
        // Only the text up to the first blank counts as the id. Without a blank, find returns npos
        // and substr keeps the whole text.
        id = id.substr(0, id.find(' '));
        std::int64_t v = 0;
        // Raises only when the id reads as a number and differs from field 9: "Holm#7" passes with
        // 7 there and raises with 8. Text that is no number is not compared.
        if (TryLineInt(id, v) && v != D.GetIntField(9)) {
            throw TQvStrings::eMinor(
                SafeFormat("StringToQvElement: Id %s passt nicht zu Feld 9 (%s): %s",
                           {id, D.GetField(9), Line}));
        }
    }
    if (!name.empty()) {
        // A name that creation began with "!" is kept as a suffix: "!X" with the line's name
        // "Holm" becomes "Holm!X". Any other name is replaced.
        E.SetName(E.Name().rfind('!', 0) == 0 ? name + E.Name() : name);
    }
}

// The line's stack reference among the elements loaded so far; null for none.
TQvElement* StackRefOf(const TQvIndiconsElementData& D, TQvContainer* Container,
                       const std::string& Line) {
    const std::string f7 = D.ParentIndex();
    // A leading "-" covers the -1 that FillStringsFromContainer sets for an element without a
    // reference in its container.
    if (f7.empty() || f7[0] == '-') {
        return nullptr;
    }
    std::int64_t i = 0;
    if (!TryLineInt(f7, i)) {
        throw TQvStrings::eMinor(SafeFormat("Vorwärtsreferenzen nicht erlaubt: %s", {Line}));
    }
    // Since each element is added only after its line is read, Count is the number of lines placed
    // so far: the line at index 3 can refer to 0, 1 or 2. The check also makes the cast to int
    // below lossless.
    if (!Container || i < 0 || i >= Container->Count()) {
        throw TQvStrings::eMinor(SafeFormat(
            "StringToIndiconsElement: Stapelreferenz %s nach den geladenen Zeilen (%d): %s",
            {f7, Container ? Container->Count() : 0, Line}));
    }
    return Container->GetElement(static_cast<int>(i));
}

// The layer of an element that should have one: its stack reference's, else the first free.
void AssignLayer(TQvElement& E, bool (&Used)[10]) {
    if (!E.Tagged(tgShouldHaveLayer) || E.xLayer() != 0) {
        return;
    }
    // Layer 0 means none assigned, so an element stacked on one without a layer goes on to the
    // search for a free one.
    TLayer l = E.StackRef() ? E.StackRef()->xLayer() : 0;
    if (l == 0) {
        // 9 is the overflow layer: with 1 and 2 used the search yields 3, with 1 to 8 used every
        // further element shares 9.
        l = 9;
        for (TLayer i = 1; i <= 8; ++i) {
            if (!Used[i]) {
                l = i;
                break;
            }
        }
    }
    E.SetxLayer(l);
    Used[l] = true;
}

void Rebuild(TQvTreeContainer& C, TIndiCreateMode Mode) {
    if (Mode == icFreeStyle) {
        C.GroupRebuild();
    } else {
        C.StackRebuild();
    }
}

} // namespace

// With Plain false, an element "Holm" with creation id 7 gets the property name "Holm#7" and the
// reference index 7, the pair that ApplyPropertyName compares on reload. Free texts go through
// FieldText, because a ";" inside them would shift all later fields.
std::unique_ptr<TQvBuilderElementData> ElementToBuilderData(TQvElement& E, bool Plain) {
    auto d = std::make_unique<TQvBuilderElementData>();
    d->SetBaseArtNr(E.BaseArtNr());
    d->SetProfil(E.Profil());
    d->SetBezeichnung(FieldText(E.DBBezeichnung()));
    d->SetDimensionen(FieldText(E.DBDimensionen()));
    d->SetOffset("");
    const std::string name = FieldText(E.Name());
    d->SetPropertyName(Plain ? name : SafeFormat("%s#%d", {name, E.IdCreate()}));
    d->SetColor(static_cast<TColor>(E.Color().ToInt()));
    d->SetAdditionalParams(E.GetAdditionalQvParams());
    d->SetTMS(E.TransformSeq());
    d->SetRefIndex(Plain ? 0 : E.IdCreate());
    d->SetRefList("");
    d->SetTags(E.Tags());
    d->SetExternalName("");
    d->SetExternalSource("");
    d->SetXmlName(FieldText(E.XmlName()));
    return d;
}

std::string ElementToBuilderLine(TQvElement& E) {
    return ElementToBuilderData(E, false)->Text();
}

std::unique_ptr<TQvElement> StringToQvElement(const std::string& Line, bool LegacyTMS) {
    TQvBuilderElementData d(Line);
    if (LegacyTMS) {
        d.FixDeprecatedTMS();
    }
    const TQvProfile profil = d.GetProfil();
    std::string dim = d.Dimensionen();
    const std::string f7 = TrimBlanks(d.AdditionalParams());
    // The creator takes dimensions and additional parameters as one text, so they are joined by
    // "|": "100" and "A" become "100|A".
    if (!f7.empty()) {
        dim += "|" + f7;
    }
    std::unique_ptr<TQvElement> e;
    // A failed creation is only logged and leaves e null, which leads to the placeholder below.
    // Everything after the handler is outside it, so an id mismatch found by ApplyPropertyName
    // does reach the caller.
    try {
        e = TQvModelServices::CreateQv(d.BaseArtNr(), d.Bezeichnung(), dim, profil, d.Offset(),
                                       d.XmlName());
    } catch (const std::exception& x) {
        GlobalLogger().Error("%s: %s", {"StringToQvElement", std::string(x.what())});
    }
    if (!e) {
        e = Placeholder(d.BaseArtNr());
    }
    e->SetCreatedBy(Line);
    ApplyPropertyName(*e, d, Line);
    // A colour of 0 leaves the colour from creation in place, and only elements tagged
    // tgFlexBaseColor accept one from the line.
    if (d.GetIntField(6) != 0 && e->Tagged(tgFlexBaseColor)) {
        e->AssignColorFromInt(static_cast<std::int32_t>(d.GetIntField(6)));
    }
    if (!d.TMS().empty()) {
        e->Transform(std::string_view(d.TMS()));
    }
    // Read before SetTags, so that the line's tags cannot put tgNoCollision on an element that was
    // created without it.
    const bool noCollision = e->Tagged(tgNoCollision);
    e->SetTags(d.GetTags());
    if (!noCollision) {
        e->ClrTag(tgNoCollision);
    }
    return e;
}

std::unique_ptr<TQvElement> StringToIndiconsElement(const std::string& Line,
                                                    TQvContainer* Container) {
    auto d = std::make_unique<TQvIndiconsElementData>(Line);
    // Resolved before creation because the profile may come from the referenced element. A bad
    // reference raises here, outside the handler below, and is not turned into a placeholder.
    TQvElement* ref = StackRefOf(*d, Container, Line);
    TQvProfile profil = d->GetProfil();
    if (profil == apNone && ref) {
        profil = ref->Profil();
    }
    const std::string params = JoinBlank(d->Verstellung(), d->Offset());
    std::unique_ptr<TQvElement> e;
    try {
        e = TQvModelServices::CreateQv(d->BaseArtNr(), d->Bezeichnung(), d->Dimensionen(), profil,
                                       params, d->XmlName());
    } catch (const std::exception&) {
        // The console goes on with the placeholder, as the builder lines do.
    }
    if (!e) {
        e = Placeholder(d->BaseArtNr());
    }
    const std::string base = TQvElement::WorkDir();
    e->SetExternalName(ExpandPathFrom(d->ExternalName(), base));
    e->SetExternalSource(ExpandPathFrom(d->ExternalSource(), base));
    e->SetStackRef(ref);
    // The plain pointer stays valid on both paths: either d keeps the data until the function
    // ends, or the element has taken it over through release. From here on use data, since d may
    // be empty.
    TQvIndiconsElementData* data = d.get();
    if (!e->DataObj()) {
        e->SetDataObj(d.release());
    }
    e->SetTags(data->GetTags());
    // Set after SetTags, so the tags read from the line cannot take it away again.
    e->SetTag(tgNoMerge);
    // The offset has already gone to the creator in params. It is appended to the stack sequence
    // only if the element does not carry the tag tgCreatedStackOffsSeq, otherwise it would be
    // added to a sequence marked as already made.
    if (!e->Tagged(tgCreatedStackOffsSeq)) {
        e->SetStackOffsSeq(JoinBlank(e->StackOffsSeq(), data->Offset()));
    }
    if (!data->Verstellung().empty()) {
        TQvIndiconsElementData::AssignVariatorSettings(*e, data->Verstellung());
    }
    e->SetXmlName(data->XmlName());
    return e;
}

void FillContainerFromStrings(TQvTreeContainer& Container, const TStringList& Lines,
                              TIndiCreateMode Mode) {
    Container.Clear();
    // Layer use is counted afresh for each fill. The index is the layer number, 1 to 9, and slot 0
    // stays unused.
    bool used[10] = {};
    for (int i = 0; i < Lines.Count(); ++i) {
        // The growing container is passed in, so its child positions must match the line numbers
        // for stack references to hit the right element. A line that raises ends the fill with the
        // earlier elements in place and no rebuild.
        std::unique_ptr<TQvElement> e = StringToIndiconsElement(Lines[i], &Container);
        AssignLayer(*e, used);
        if (Mode == icFreeStyle) {
            e->ClrTag(tgUnsichtbar);
        }
        e->AfterLoadFromStrings(Mode);
        Container.Add(std::move(e));
    }
    Rebuild(Container, Mode);
    // The adapter finds its sheets by child position, so this waits until all lines are added. The
    // second rebuild runs only when a coupling was made.
    if (InitBallAdapterSheets(Container)) {
        Rebuild(Container, Mode);
    }
}

std::unique_ptr<TQvTreeContainer> StringsToTreeContainer(const TStringList& Lines,
                                                         TIndiCreateMode Mode) {
    auto c = std::make_unique<TQvTreeContainer>("", apNone, true);
    FillContainerFromStrings(*c, Lines, Mode);
    return c;
}

TVector3D RefPointLinePosition(const std::string& Line) {
    if (Line.find(";997;") == std::string::npos) {
        return ZeroVector3D;
    }
    // No container is given, so a line that carries a stack reference raises. An article that
    // cannot be made comes back as a placeholder and is rejected by the type check below.
    std::unique_ptr<TQvElement> e = StringToIndiconsElement(Line, nullptr);
    if (!dynamic_cast<TQvRefPunkt*>(e.get())) {
        throw TQvStrings::eMinor(SafeFormat("RefPointLinePosition: %s ist kein Referenzpunkt: %s",
                                            {e->ClassName(), Line}));
    }
    // Elements 12 to 14 of the matrix hold the translation: a pure shift by 5, 0, 2 yields exactly
    // that point.
    const TMatrix m = TMSTextToMatrix(e->StackOffsSeq());
    return TVector3D{m[12], m[13], m[14]};
}

void FillStringsFromContainer(TStringList& List, TQvContainer& Container, int ParentOffset,
                              bool MainWindowForm) {
    List.Clear();
    // First every child stores its own position as its index. The second pass then replaces it by
    // the position of the child it is stacked on.
    const int n = Container.Count();
    for (int i = 0; i < n; ++i) {
        if (TQvElement* c = Container.GetElement(i)) {
            c->SetStackRefIndex(i);
        }
    }
    // Runs backwards because references point to earlier children, whose own position must still
    // be there when it is read. With 2 on 1 on 0, child 2 reads 1, child 1 reads 0 and child 0
    // gets -1. Forwards, child 1 would already read the -1 of child 0.
    for (int i = n - 1; i >= 0; --i) {
        TQvElement* c = Container.GetElement(i);
        if (!c) {
            continue;
        }
        TQvElement* r = c->StackRef();
        // A reference to an element outside this container has no line to point to and becomes -1,
        // which StackRefOf reads back as none.
        c->SetStackRefIndex(r && r->Parent() == &Container ? r->StackRefIndex() : -1);
    }
    for (int i = 0; i < n; ++i) {
        TQvElement* c = Container.GetElement(i);
        if (!c) {
            continue;
        }
        TQvIndiconsElementData* d = TQvIndiconsElementData::ValidateICData(*c, ParentOffset);
        List.Add(MainWindowForm ? d->GestalterText() : d->Text());
    }
}

std::unique_ptr<TStringList> ContainerToStrings(TQvContainer& Container, int ParentOffset,
                                                bool MainWindowForm) {
    auto sl = std::make_unique<TStringList>();
    FillStringsFromContainer(*sl, Container, ParentOffset, MainWindowForm);
    return sl;
}

// Takes the first adapter and the first two sheets in child order and ignores further ones. The
// casts yield null for a null child, so gaps are passed over.
bool InitBallAdapterSheets(TQvContainer& Container) {
    TQvDoppelKugelAda* adapter = nullptr;
    int sheet1 = -1, sheet2 = -1;
    for (int i = 0; i < Container.Count(); ++i) {
        TQvElement* e = Container.GetElement(i);
        if (!adapter) {
            adapter = dynamic_cast<TQvDoppelKugelAda*>(e);
        }
        if (!dynamic_cast<TQvBlech*>(e)) {
            continue;
        }
        if (sheet1 < 0) {
            sheet1 = i;
        } else if (sheet2 < 0) {
            sheet2 = i;
        }
    }
    // sheet2 is set only after sheet1, so testing it alone proves that both sheets were found.
    if (!adapter || sheet2 < 0) {
        return false;
    }
    adapter->InitBleche(sheet1, sheet2);
    return true;
}
