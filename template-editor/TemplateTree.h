#pragma once

#include "template-editor/EditorTemplates.h"

#include "comm/TemplateCommon.h"

#include <QTreeWidgetItem>

class QTreeWidget;

// The tree of the template editor: root, the three message types, their folders
// and the folders' templates. Each node carries its own record.
namespace Vastrel {

enum class NodeKind { Root = QTreeWidgetItem::UserType, Type, Folder, Template };

class TTemplateNode : public QTreeWidgetItem
{
public:
    TTemplateNode(NodeKind kind, const QString &text);

    NodeKind kind() const { return NodeKind(type()); }
    int MessageType = 0;   // of a type node
    TTemplateClass Folder; // of a folder node
    TVastrel Record;       // of a template node
};

TTemplateNode *NodeOf(QTreeWidgetItem *item);

void BuildTemplateTree(QTreeWidget *tree);
// The type node of a TMessageChannel: 0 e-mail, 1 short message, anything else fax.
QTreeWidgetItem *TypeNode(QTreeWidget *tree, int type);
QTreeWidgetItem *FindClassNode(int classID, QTreeWidget *tree);
QTreeWidgetItem *FindTemplateNode(int templateID, QTreeWidget *tree);
QTreeWidgetItem *AddFolderNode(QTreeWidget *tree, const TTemplateClass &folder);
QTreeWidgetItem *AddTemplateNode(QTreeWidgetItem *folderNode, const TVastrel &record);
// Puts a template whose properties were saved into the tree; its node.
QTreeWidgetItem *PlaceTemplateNode(const TVastrel &record, QTreeWidget *tree);

} // namespace Vastrel
