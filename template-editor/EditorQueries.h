#pragma once

#include "template-editor/EditorTemplates.h"

#include "comm/TemplateCommon.h"
#include "platform/Result.h"

#include <QList>

// The statements of the template editor's windows, on its own data module.
namespace Vastrel {

// The folders of the three channels by type and name, as the tree shows them.
Result LoadEditorFolders(QList<TTemplateClass> *folders);
// The templates as stored; Type is left for the caller, who knows each folder.
Result LoadEditorTemplates(QList<TVastrel> *templates);

} // namespace Vastrel
