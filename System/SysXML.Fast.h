// The streaming XML document: a writer that emits the text while groups and items are written,
// and a reader that walks the elements of its input forward only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysStream.h"
#include "SysXML.Base.h"

class TSysXMLDocFast : public TSysXMLDocument {
    QV_CLASS(TSysXMLDocFast, TSysXMLDocument)
public:
    // The document's own errors, caught as the base document's as well.
    class eMinor : public TSysXMLDocument::eMinor {
    public:
        using TSysXMLDocument::eMinor::eMinor;
        std::string ClassName() const override { return "TSysXMLDocFast.eMinor"; }
    };
    class eSevere : public TSysXMLDocument::eSevere {
    public:
        using TSysXMLDocument::eSevere::eSevere;
        std::string ClassName() const override { return "TSysXMLDocFast.eSevere"; }
    };

    // Writes the program's byte layout: BOM, no declaration, items as attributes. Bound to a
    // stream it writes as it goes; started without one it keeps the steps for WriteRecorded.
    class TWriter {
    public:
        TWriter();
        ~TWriter();
        void Init(TStream& stream, TWriteMode mode);
        void InitRecording();
        bool Initialised() const { return FInitialised; }
        bool Recording() const { return FRecording; }
        // The recorded steps as text into Stream, with the groups still open closed there.
        void WriteRecorded(TStream& stream, TWriteMode mode) const;
        void CreateGroup(const std::string& name);
        void AddAttr(const std::string& name, const std::string& value);
        void CloseGroup();
        void Fini();
        int Level() const { return static_cast<int>(FItemStack.size()); }
        TWriteMode Mode() const { return FMode; }
        // Value with the characters XML cannot hold literally as references.
        static std::string Escape(const std::string& value);

    private:
        struct TItem {
            std::string Name;
            int SubGroupCount = 0;
        };
        enum class TStepKind { skGroup, skAttr, skClose };
        struct TStep {
            TStepKind Kind;
            std::string Name;
            std::string Value;
        };
        void Write(const std::string& text);
        std::string GetPath() const;
        std::string SeparatorAndIndent() const;

        class TBoundStream;
        // The bound stream seen through a link that is cut when the writer goes, so that a
        // document freed without Disconnect never writes into a stream that is gone.
        std::unique_ptr<TBoundStream> FBound;
        std::unique_ptr<TFileStreamWriterUTF8> FWriter;
        TWriteMode FMode = wmNone;
        TItem FCurrItem;
        std::vector<TItem> FItemStack;
        std::vector<std::string> FAttrNames;
        bool FInitialised = false;
        bool FRecording = false;
        std::vector<TStep> FSteps;
    };

    // Walks the elements of a parsed input forward, one open group per level. Opening and
    // closing are steps from node to node of the parsed tree, so closing a group skips its rest
    // at once, however deep it nests.
    class TReader {
    public:
        TReader();
        ~TReader();
        void Init(TStream& stream);
        void Init(std::string bytes);
        bool TryOpenGroup(const std::string& name);
        bool TryGetAttribute(const std::string& name, std::string& value) const;
        void CloseGroup();
        int Level() const;

    private:
        struct TParsed;
        std::unique_ptr<TParsed> FParsed;
    };

    explicit TSysXMLDocFast(TMode mode, std::string externalPath = {},
                            TRefHashtable* refs = nullptr);
    explicit TSysXMLDocFast(const TSysXMLDocument& doc);
    std::unique_ptr<TSysXMLDocument> CreateSubDocument() const override;
    std::unique_ptr<TEnumFactory> GetGroupsIntern(const std::string& groupName) override;

protected:
    // Not supported by the streaming document (fails an assertion).
    bool GetEmpty() override;
    void DoConnect() override;
    void DoDisconnect() override;
    void DoCreateGroup(const std::string& name) override;
    bool DoTryOpenGroup(const std::string& name) override;
    void DoCloseGroup() override;
    bool HasOpenGroup() override;
    void DoSetItem(const std::string& name, const std::string& value) override;
    bool DoTryGetItem(const std::string& name, std::string& value) override;
    void DoSave() override;
    void DoLoad(TStream& stream) override;
    void DoLoadBytes(std::string bytes) override;
    std::unique_ptr<TEnumerator> DoGroupEnumerator(std::unique_ptr<TEnumFactory> factory,
                                                   const std::string& groupName) override;

private:
    void CreateParts();
    std::unique_ptr<TWriter> FWriter;
    std::unique_ptr<TReader> FReader;
};
