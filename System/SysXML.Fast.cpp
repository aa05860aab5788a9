// The streaming XML document: a writer that emits the text while groups and items are written,
// and a reader that walks the elements of its input forward only.
#include "SysXML.Fast.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include <pugixml.hpp>

#include "RtlStrings.h"

// Depending on its mode a document holds either a writer or a reader, and the group and item calls
// of the base class are passed on to that one part. The writer's first use decides how it works:
// bound to a stream it formats text at once, otherwise it records steps that each save replays
// through a temporary writer. The reader parses the whole input into a pugixml tree and then moves
// a cursor over it, so groups must be asked for in document order, while the attributes of the
// open group can be read in any order. Enumerators open and close groups through the document,
// which keeps its group stack and the reader's in step.
QV_RTTI_CLASS(SysXML.Fast, TSysXMLDocFast) {}

// ---- writer ----------------------------------------------------------------------------------

class TSysXMLDocFast::TWriter::TBoundStream : public TStream {
public:
    explicit TBoundStream(TStream* target) : FTarget(target) {}
    // From here on the target is never touched again, so text still pushed out by the text writer
    // cannot reach a stream that may already be gone.
    void Detach() { FTarget = nullptr; }
    TStream* Target() const { return FTarget; }
    int64_t Read(void* buffer, int64_t count) override {
        return FTarget ? FTarget->Read(buffer, count) : 0;
    }
    int64_t Write(const void* buffer, int64_t count) override {
        // Without a target the full count is reported, so the caller sees a complete write and not
        // a short one.
        return FTarget ? FTarget->Write(buffer, count) : count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        return FTarget ? FTarget->Seek(offset, origin) : 0;
    }
    void SetSize(int64_t newSize) override {
        if (FTarget) {
            FTarget->SetSize(newSize);
        }
    }

private:
    TStream* FTarget;
};

TSysXMLDocFast::TWriter::TWriter() = default;

TSysXMLDocFast::TWriter::~TWriter() {
    // Detaching must happen in the body, before the members are destroyed, because the text writer
    // may still push out text while it goes.
    if (FBound) {
        FBound->Detach(); // unflushed text of a writer never disconnected is dropped
    }
}

void TSysXMLDocFast::TWriter::Init(TStream& stream, TWriteMode mode) {
    // Init and InitRecording share this flag and nothing clears it, so a writer is either bound or
    // recording for its whole life.
    QV_ASSERT_MSG(!FInitialised, "TWriter.Init: already initialised");
    FInitialised = true;
    FBound = std::make_unique<TBoundStream>(&stream);
    FWriter = std::make_unique<TFileStreamWriterUTF8>(*FBound);
    FMode = mode;
}

void TSysXMLDocFast::TWriter::InitRecording() {
    QV_ASSERT_MSG(!FInitialised, "TWriter.Init: already initialised");
    FInitialised = true;
    FRecording = true;
}

// A recording writer has no text writer, so its text goes nowhere here and only the steps are
// kept.
void TSysXMLDocFast::TWriter::Write(const std::string& text) {
    if (FWriter) {
        FWriter->Write(text);
    }
}

// Gives what goes before a tag. It must be called while the group concerned is the current one, so
// that its opening and closing tags get the same indent.
std::string TSysXMLDocFast::TWriter::SeparatorAndIndent() const {
    std::string s;
    if (!FWriter) {
        return s;
    }
    // The first tag gets no separator: an output of up to three bytes, the length of a UTF-8
    // byte-order mark, counts as empty.
    if (FWriter->Size() > 3) {
        s = FMode == wmString ? " " : "\r\n";
    }
    // The outermost group has level 1 and no tab; a group at level 3 gets a line break and two
    // tabs.
    if (FMode == wmIndent && Level() > 1) {
        s.append(static_cast<size_t>(Level() - 1), '\t');
    }
    return s;
}

std::string TSysXMLDocFast::TWriter::GetPath() const {
    std::string path;
    // The stack holds only what encloses the current group, starting with the nameless item from
    // before the first group, so the current name is added last.
    for (auto& item : FItemStack) {
        path = ConcatWithSeparator(path, ".", item.Name);
    }
    return ConcatWithSeparator(path, ".", FCurrItem.Name);
}

void TSysXMLDocFast::TWriter::CreateGroup(const std::string& name) {
    QV_ASSERT_MSG(FWriter != nullptr || FRecording, "TWriter.CreateGroup: no output bound");
    // A start tag is left open for attributes until the first subgroup arrives, and is finished
    // here. At level 0 there is no tag to finish.
    if (Level() > 0 && FCurrItem.SubGroupCount == 0) {
        Write(">");
    }
    // Counted before the push, so the copy on the stack carries the new count and CloseGroup later
    // knows that the parent needs an end tag.
    ++FCurrItem.SubGroupCount;
    FItemStack.push_back(FCurrItem);
    FAttrNames.clear();
    FCurrItem = TItem{name, 0};
    // The indent depends on the level, so this has to follow the push.
    Write(SeparatorAndIndent() + "<" + name);
    if (FRecording) {
        FSteps.push_back({TStepKind::skGroup, name, {}});
    }
}

void TSysXMLDocFast::TWriter::AddAttr(const std::string& name, const std::string& value) {
    // Once a subgroup exists the start tag has been finished and no attribute can be added. The
    // check also runs while recording, so the error comes at the call and not at the save.
    if (FCurrItem.SubGroupCount > 0) {
        throw TSysXMLDocFast::eMinor(
            SafeFormat("%s: Attribut %s nach Untergruppe (n)", {GetPath(), name}));
    }
    // The names are kept sorted, so one binary search finds a duplicate and also the place to
    // insert. A duplicate raises before anything is written or recorded.
    auto it = std::lower_bound(FAttrNames.begin(), FAttrNames.end(), name);
    if (it != FAttrNames.end() && *it == name) {
        throw TSysXMLDocFast::eMinor(SafeFormat("%s: doppeltes Attribut %s", {GetPath(), name}));
    }
    FAttrNames.insert(it, name);
    Write(" " + name + "=\"" + Escape(value) + "\"");
    if (FRecording) {
        // The raw value is recorded, since the replay escapes it; escaping here too would do it
        // twice.
        FSteps.push_back({TStepKind::skAttr, name, value});
    }
}

void TSysXMLDocFast::TWriter::CloseGroup() {
    QV_ASSERT_MSG(!FItemStack.empty(), "TWriter.CloseGroup: no open group");
    // A group without subgroups still has its start tag open and is ended in place; otherwise a
    // separate end tag is written at the indent of the start tag.
    if (FCurrItem.SubGroupCount > 0) {
        Write(SeparatorAndIndent() + "</" + FCurrItem.Name + ">");
    } else {
        Write(" />");
    }
    FCurrItem = FItemStack.back();
    FItemStack.pop_back();
    // The parent's own names need not come back: it now has a subgroup, so AddAttr refuses before
    // it looks at them.
    FAttrNames.clear();
    if (FRecording) {
        FSteps.push_back({TStepKind::skClose, {}, {}});
    }
}

// After Fini the stream may go: the writer is bound once in its life.
void TSysXMLDocFast::TWriter::Fini() {
    if (FWriter) {
        // The order matters: buffered text must reach the target before a file is flushed and
        // before the target is detached. A second call finds no text writer and does nothing.
        FWriter->Flush();
        if (auto* file = dynamic_cast<TFileStream*>(FBound->Target())) {
            file->Flush();
        }
        FWriter.reset();
        FBound->Detach();
    }
}

void TSysXMLDocFast::TWriter::WriteRecorded(TStream& stream, TWriteMode mode) const {
    // A fresh writer for each save lets the same steps be written several times, each with its own
    // layout.
    TWriter out;
    out.Init(stream, mode);
    for (const TStep& step : FSteps) {
        switch (step.Kind) {
        case TStepKind::skGroup:
            out.CreateGroup(step.Name);
            break;
        case TStepKind::skAttr:
            out.AddAttr(step.Name, step.Value);
            break;
        case TStepKind::skClose:
            out.CloseGroup();
            break;
        }
    }
    // Groups still open at the time of the save are closed in this output only; the recording is
    // unchanged and can go on.
    while (out.Level() > 0) {
        out.CloseGroup();
    }
    out.Fini();
}

// Line breaks and tabs are written as references so that they survive reading, which turns
// literal white space into blanks; other control characters too, so the text stays readable.
std::string TSysXMLDocFast::TWriter::Escape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // As a plain char, a byte of a multi-byte UTF-8 character may be negative and would pass
        // the test for control characters below.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // A tab, for example, becomes a decimal reference to 9. Bytes from 0x20 up, UTF-8
            // sequences included, pass through unchanged.
            if (c < 0x20) {
                out += "&#" + std::to_string(c) + ";";
            } else {
                out += ch;
            }
        }
    }
    return out;
}

// ---- reader ----------------------------------------------------------------------------------

namespace {

// Returns the node itself if it is an element, otherwise the next sibling that is one, passing
// over text and comments; a null node comes back as null.
pugi::xml_node FirstElement(pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) {
        n = n.next_sibling();
    }
    return n;
}

pugi::xml_node NextElement(pugi::xml_node n) {
    return FirstElement(n.next_sibling());
}

// The first attribute of the element whose name came before it, or none. Names are never
// empty, so an empty name ends the list (one call less per attribute).
pugi::xml_attribute RepeatedAttribute(pugi::xml_node element) {
    pugi::xml_attribute first = element.first_attribute();
    // a few attributes are compared pairwise, by their first bytes first; many through a set
    constexpr int PairwiseLimit = 16;
    struct TName {
        const char* Text;
        uint32_t Key;
    };
    TName names[PairwiseLimit];
    int count = 0;
    pugi::xml_attribute a = first;
    for (; count < PairwiseLimit; a = a.next_attribute()) {
        const char* text = a.name();
        if (*text == 0) {
            return {};
        }
        // Packs up to four leading bytes, the first one lowest: "id" gives 0x6469. Names such as
        // "item1" and "item2" share a key, so equal keys still need the full comparison.
        uint32_t key = 0;
        for (int i = 0; i < 4 && text[i] != 0; ++i) {
            key |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
        }
        for (int i = 0; i < count; ++i) {
            if (names[i].Key == key && std::strcmp(names[i].Text, text) == 0) {
                return a;
            }
        }
        names[count++] = {text, key};
    }
    // Here sixteen distinct names have been seen and this is the seventeenth attribute, if there
    // is one.
    if (*a.name() == 0) {
        return {};
    }
    // The walk starts again at the first attribute, so later names are also checked against the
    // first sixteen. The views stay valid because the names belong to the parsed document.
    std::unordered_set<std::string_view> seen;
    for (a = first; *a.name() != 0; a = a.next_attribute()) {
        if (!seen.insert(a.name()).second) {
            return a;
        }
    }
    return {};
}

// Every element in document order (the parser's own walk keeps no stack of calls), stopping
// at the first with a repeated attribute.
class TRepeatedAttributeFinder : public pugi::xml_tree_walker {
public:
    pugi::xml_node Element;
    pugi::xml_attribute Attribute;
    bool for_each(pugi::xml_node& node) override {
        if (node.type() != pugi::node_element) {
            return true;
        }
        Attribute = RepeatedAttribute(node);
        if (Attribute) {
            Element = node;
            // Returning false ends the walk and makes traverse return false, which is how Init
            // learns of the find.
            return false;
        }
        return true;
    }
};

} // namespace

struct TSysXMLDocFast::TReader::TParsed {
    std::string Bytes; // parsed in place: the names and values point into it
    // Declared after Bytes and so destroyed before the buffer its nodes point into.
    pugi::xml_document Doc;
    pugi::xml_node Next; // the element a TryOpenGroup looks at; none at the end of a level
    // The path from the root element to the current group, which is the last entry.
    std::vector<pugi::xml_node> Open;
    // where the last item was found: items are mostly read in the order they were written
    mutable pugi::xml_attribute Hint;
};

TSysXMLDocFast::TReader::TReader() = default;
TSysXMLDocFast::TReader::~TReader() = default;

void TSysXMLDocFast::TReader::Init(TStream& stream) {
    // The whole stream is read, wherever it stood before.
    stream.SetPosition(0);
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
        // The parser changes its buffer in place, so it needs a copy of its own and not the
        // stream's memory.
        Init(std::string(memory->Data().begin(), memory->Data().end()));
    } else {
        Init(stream.ReadRest());
    }
}

void TSysXMLDocFast::TReader::Init(std::string bytes) {
    // Everything is built in a separate object and taken over at the end, so input that fails
    // leaves the former state alone. The bytes are put in their final place before parsing, since
    // moving the string afterwards could leave the nodes pointing at old memory.
    auto parsed = std::make_unique<TParsed>();
    parsed->Bytes = std::move(bytes);
    pugi::xml_parse_result result = parsed->Doc.load_buffer_inplace(
        parsed->Bytes.data(), parsed->Bytes.size(),
        pugi::parse_default | pugi::parse_wconv_attribute, pugi::encoding_auto);
    if (!result) {
        throw TSysXMLDocFast::eMinor(
            SafeFormat("XML-Fehler: %s (Position %d)", {result.description(), result.offset}));
    }
    // pugixml accepts an element with the same attribute twice, so repeats are looked for in a
    // pass of their own.
    TRepeatedAttributeFinder finder;
    if (!parsed->Doc.traverse(finder)) {
        throw TSysXMLDocFast::eMinor(SafeFormat("%s: doppeltes Attribut %s",
                                                {finder.Element.name(), finder.Attribute.name()}));
    }
    parsed->Next = FirstElement(parsed->Doc.first_child());
    FParsed = std::move(parsed);
}

int TSysXMLDocFast::TReader::Level() const {
    return FParsed ? static_cast<int>(FParsed->Open.size()) : 0;
}

bool TSysXMLDocFast::TReader::TryOpenGroup(const std::string& name) {
    // Only the element at the cursor is compared, without a search. With children A and B, asking
    // for B fails until A has been opened and closed. A failed try moves nothing, so another name
    // can be tried next.
    if (!FParsed || !FParsed->Next || name != FParsed->Next.name()) {
        return false;
    }
    pugi::xml_node group = FParsed->Next;
    FParsed->Open.push_back(group);
    // The hint points to an attribute of the group left behind, and pugixml requires one that
    // belongs to the element searched.
    FParsed->Hint = pugi::xml_attribute();
    FParsed->Next = FirstElement(group.first_child());
    return true;
}

bool TSysXMLDocFast::TReader::TryGetAttribute(const std::string& name, std::string& value) const {
    value.clear();
    // A name with an embedded zero would be cut off there by c_str and could match a shorter
    // attribute.
    if (!FParsed || FParsed->Open.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    // The search starts at the hint and wraps round to the first attributes, so reading in stored
    // order is quick and other orders still work. The call also moves the hint on.
    pugi::xml_attribute a = FParsed->Open.back().attribute(name.c_str(), FParsed->Hint);
    if (!a) {
        return false;
    }
    value = a.value();
    return true;
}

void TSysXMLDocFast::TReader::CloseGroup() {
    QV_ASSERT_MSG(FParsed && !FParsed->Open.empty(), "TReader.CloseGroup: no open group");
    pugi::xml_node group = FParsed->Open.back();
    FParsed->Open.pop_back();
    FParsed->Hint = pugi::xml_attribute();
    // The cursor goes to the element after the closed one, so children that were not read are
    // skipped.
    FParsed->Next = NextElement(group);
}

// ---- enumeration -----------------------------------------------------------------------------

namespace {

class TFastEnumerator : public TSysXMLDocument::TEnumerator {
public:
    TFastEnumerator(std::unique_ptr<TSysXMLDocument::TEnumFactory> factory, TSysXMLDocument& doc,
                    std::string groupName, TSysXMLDocFast::TReader* reader)
        : TEnumerator(std::move(factory), doc, std::move(groupName)), FReader(reader) {}

protected:
    bool DoMoveNext() override {
        // A writing document has no reader, so its enumeration ends at once.
        if (!FReader) {
            return false;
        }
        // the document's group stack follows the reader
        if (FIdx > 0) {
            // The loop body must close each group it opened itself, or the wrong group would be
            // closed here.
            QV_ASSERT_MSG(FDoc->CurrName() == FGroupName,
                          "MoveNext: " + FDoc->CurrPath() + " is open instead of " + FGroupName);
            // A group is closed only by the following MoveNext, so a loop left early leaves its
            // group open for the caller to close.
            FDoc->CloseGroup();
        }
        bool ok = FDoc->TryOpenGroup(FGroupName);
        // Counted even when no group was found: over three groups the index runs 1, 2, 3 and is 4
        // after the end.
        ++FIdx;
        return ok;
    }

private:
    TSysXMLDocFast::TReader* FReader;
};

class TFastEnumFactory : public TSysXMLDocument::TEnumFactory {
public:
    TFastEnumFactory(TSysXMLDocument& doc, std::string groupName, TSysXMLDocFast::TReader* reader)
        : TEnumFactory(doc, std::move(groupName)), FReader(reader) {}
    std::unique_ptr<TSysXMLDocument::TEnumerator> GetEnumerator() override {
        // The enumerator gets its own copy of the name and no factory to own. It starts wherever
        // the reader stands, not at the first group of that name.
        return std::make_unique<TFastEnumerator>(nullptr, *FDoc, FGroupName, FReader);
    }

private:
    TSysXMLDocFast::TReader* FReader;
};

} // namespace

// ---- document --------------------------------------------------------------------------------

TSysXMLDocFast::TSysXMLDocFast(TMode mode, std::string externalPath, TRefHashtable* refs)
    : TSysXMLDocument(mode, std::move(externalPath), refs) {
    CreateParts();
}

TSysXMLDocFast::TSysXMLDocFast(const TSysXMLDocument& doc) : TSysXMLDocument(doc) {
    CreateParts();
}

// Creates exactly one of the two parts or raises; the other pointer stays null, and later methods
// use that to tell reading from writing.
void TSysXMLDocFast::CreateParts() {
    if (IsWriteOnly()) {
        FWriter = std::make_unique<TWriter>();
    } else if (Mode() == mReadOnly || Mode() == mResolveReferences) {
        FReader = std::make_unique<TReader>();
    } else {
        throw eSevere(SafeFormat("%s: mode %s not supported",
                                 {GetClassName(), TValue::From(Mode()).ToString()}));
    }
}

std::unique_ptr<TSysXMLDocument> TSysXMLDocFast::CreateSubDocument() const {
    // The cast selects the constructor that takes a base document, which shares the settings but
    // makes a new, empty writer or reader.
    return std::make_unique<TSysXMLDocFast>(static_cast<const TSysXMLDocument&>(*this));
}

bool TSysXMLDocFast::GetEmpty() {
    QV_ASSERT_MSG(false, "TSysXMLDocFast.Empty: not supported");
    return FReader || FWriter;
}

// A document built before an output is bound keeps its steps and writes them on each save;
// one bound first writes as it goes.
void TSysXMLDocFast::DoConnect() {
    QV_ASSERT_MSG(FWriter != nullptr, "Connect: not a writing document");
    if (!FWriter->Recording()) {
        FWriter->Init(*OwnerStream(), WriteMode());
    }
}
void TSysXMLDocFast::DoDisconnect() {
    // A recording writer was never bound to the output, so there is nothing to finish and its
    // steps stay for further saves.
    if (FWriter && !FWriter->Recording()) {
        FWriter->Fini();
    }
}
void TSysXMLDocFast::DoCreateGroup(const std::string& name) {
    QV_ASSERT_MSG(FWriter != nullptr, "CreateGroup: not a writing document");
    // The first group decides: with no output bound by then, the writer records from here on.
    if (!FWriter->Initialised()) {
        FWriter->InitRecording();
    }
    FWriter->CreateGroup(name);
}
bool TSysXMLDocFast::DoTryOpenGroup(const std::string& name) {
    // A writing document finds no groups and gives false rather than raising.
    return FReader && FReader->TryOpenGroup(name);
}
void TSysXMLDocFast::DoCloseGroup() {
    if (FReader) {
        FReader->CloseGroup();
    } else {
        FWriter->CloseGroup();
    }
}
bool TSysXMLDocFast::HasOpenGroup() {
    // a reading document reports its open group, so that SetItem names the read-only state
    return FReader ? FReader->Level() > 0 : FWriter->Level() > 0;
}
void TSysXMLDocFast::DoSetItem(const std::string& name, const std::string& value) {
    FWriter->AddAttr(name, value);
}
bool TSysXMLDocFast::DoTryGetItem(const std::string& name, std::string& value) {
    value.clear();
    return FReader && FReader->TryGetAttribute(name, value);
}
void TSysXMLDocFast::DoSave() {
    QV_ASSERT_MSG(WriteMode() != wmNone && OwnerStream() != nullptr, "DoSave: no output bound");
    // A writer bound to the output has already sent its text there, so only recorded steps are
    // left to write.
    if (FWriter && FWriter->Recording()) {
        FWriter->WriteRecorded(*OwnerStream(), WriteMode());
    }
}
void TSysXMLDocFast::DoLoad(TStream& stream) {
    QV_ASSERT_MSG(FReader != nullptr, "Load: not a reading document");
    FReader->Init(stream);
}
void TSysXMLDocFast::DoLoadBytes(std::string bytes) {
    QV_ASSERT_MSG(FReader != nullptr, "Load: not a reading document");
    FReader->Init(std::move(bytes));
}
std::unique_ptr<TSysXMLDocument::TEnumFactory>
TSysXMLDocFast::GetGroupsIntern(const std::string& groupName) {
    // The reader pointer is null for a writing document. Loading again keeps the same reader
    // object and replaces only its content, so the pointer stays valid.
    return std::make_unique<TFastEnumFactory>(*this, groupName, FReader.get());
}
std::unique_ptr<TSysXMLDocument::TEnumerator>
TSysXMLDocFast::DoGroupEnumerator(std::unique_ptr<TEnumFactory> factory,
                                  const std::string& groupName) {
    // Here the enumerator takes over the factory, which lives as long as it does.
    return std::make_unique<TFastEnumerator>(std::move(factory), *this, groupName, FReader.get());
}
