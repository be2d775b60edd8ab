#pragma once

#include "common/RecordWindowHost.h"
#include "records/RecordEditor.h"
#include "records/RelatedRecordPages.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// How the openers bring up one of the single record editors: the record loaded
// (-1 for a new one), a new record preset with its owners, the opener's notice
// set or cleared, and the editor shown. Each editor names its window function,
// its load and the preset it has for each kind of owner.
template <class Editor> class TRecordEditorOpener
{
public:
    using Preset = void (Editor::*)(int);
    struct OwnerPreset
    {
        TRecordKind kind;
        Preset preset;
    };

    TRecordEditorOpener(Editor *(*window)(), bool (Editor::*load)(int),
                        std::initializer_list<OwnerPreset> presets)
        : m_window(window)
        , m_load(load)
        , m_presets(presets)
    {}

    // A new record preset with each owner whose ID is 0 or above, in the given
    // order; the opener is told of nothing.
    void openNew(std::initializer_list<TRelatedOwner> owners) const
    {
        Editor *editor = loaded(-1);
        if (!editor)
            return;
        for (const TRelatedOwner &owner : owners) {
            if (owner.id >= 0)
                preset(editor, owner);
        }
        show(editor, nullptr, {});
    }

    // A stored record (-1 for a new one without presets). The opener is told of each
    // save while its context lives; without a context it is told of nothing.
    void open(int id, QObject *context = nullptr, std::function<void()> onSaved = {}) const
    {
        if (Editor *editor = loaded(id))
            show(editor, context, std::move(onSaved));
    }

    // New and Edit of the related page: a new record is preset with the page's
    // owner, and the owner's notice is kept while its context lives.
    void registerPages(TRelatedPage page) const
    {
        const auto open = [opener = *this](const TRelatedOwner &owner, int id, QObject *context,
                                           std::function<void()> onSaved) {
            Editor *editor = opener.loaded(id);
            if (!editor)
                return;
            if (id < 0)
                opener.preset(editor, owner);
            show(editor, context, std::move(onSaved));
        };
        TRelatedRecordPages::setOpener(page, TRelatedCommand::New, open);
        TRelatedRecordPages::setOpener(page, TRelatedCommand::Edit, open);
    }

private:
    Editor *loaded(int id) const
    {
        Editor *editor = m_window();
        return (editor->*m_load)(id) ? editor : nullptr;
    }

    // The notice is set or cleared before the window shows, so that an editor
    // reused by another opener never tells the earlier one.
    static void show(Editor *editor, QObject *context, std::function<void()> onSaved)
    {
        editor->setOnSaved(context, std::move(onSaved));
        ShowRecordWindow(editor);
    }

    void preset(Editor *editor, const TRelatedOwner &owner) const
    {
        for (const OwnerPreset &entry : m_presets) {
            if (entry.kind == owner.kind) {
                (editor->*entry.preset)(owner.id);
                return;
            }
        }
    }

    Editor *(*m_window)();
    bool (Editor::*m_load)(int);
    std::vector<OwnerPreset> m_presets;
};
