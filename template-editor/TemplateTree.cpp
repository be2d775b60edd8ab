/*
 * Builds and keeps the template editor's tree widget: a root item, three message-type items under
 * it, folder items under their type and template items under their folder. BuildTemplateTree makes
 * this shape from the folders and templates that the editor queries load. The lookups walk the
 * type, folder and template levels by position. The add and place functions insert items that
 * carry their own record. TypeNode returns null until the root has its three type children, so the
 * lookups and AddFolderNode return null on a tree that was not built.
 */
#include "template-editor/TemplateTree.h"

#include "template-editor/EditorDatabase.h"
#include "template-editor/EditorQueries.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace Vastrel {

namespace {

// Picks a standard style icon for each node kind. For type nodes, 2 and 1 each get their own icon,
// and any other type value gets the third one.
QIcon iconFor(NodeKind kind, int type = 0)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case NodeKind::Root:
        return style->standardIcon(QStyle::SP_DirHomeIcon);
    case NodeKind::Type:
        return style->standardIcon(type == 2   ? QStyle::SP_DriveFDIcon
                                   : type == 1 ? QStyle::SP_MessageBoxInformation
                                               : QStyle::SP_DriveNetIcon);
    case NodeKind::Folder:
        return style->standardIcon(QStyle::SP_DirIcon);
    case NodeKind::Template:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
    return {};
}

// Adds ItemIsEditable to the item's current flags, so folder and template names can be renamed in
// place in the tree.
Qt::ItemFlags editableFlags(QTreeWidgetItem *item)
{
    return item->flags() | Qt::ItemIsEditable;
}

} // namespace

// The node kind is stored as the item's Qt type, which kind() and NodeOf read back; every kind is
// at or above QTreeWidgetItem::UserType.
TTemplateNode::TTemplateNode(NodeKind kind, const QString &text)
    : QTreeWidgetItem(QStringList{text}, int(kind))
{}

// Null, and items whose type is below UserType such as plain QTreeWidgetItems, give null. Anything
// at UserType or above is cast to TTemplateNode.
TTemplateNode *NodeOf(QTreeWidgetItem *item)
{
    return item && item->type() >= int(NodeKind::Root) ? static_cast<TTemplateNode *>(item)
                                                       : nullptr;
}

void BuildTemplateTree(QTreeWidget *tree)
{
    // Clearing deletes every old item, so pointers to earlier nodes are invalid after a rebuild.
    tree->clear();
    auto *root = new TTemplateNode(NodeKind::Root, QStringLiteral("所有模板"));
    root->setIcon(0, iconFor(NodeKind::Root));
    tree->addTopLevelItem(root);
    const char *const labels[] = {"邮件模板", "短消息模板", "传真模板"};
    // The type children are added in the order 0, 1, 2, and TypeNode relies on that order when it
    // picks a child by position.
    for (int type = 0; type < 3; ++type) {
        auto *node = new TTemplateNode(NodeKind::Type, QString::fromUtf8(labels[type]));
        node->MessageType = type;
        node->setIcon(0, iconFor(NodeKind::Type, type));
        root->addChild(node);
    }

    // What cannot be read is left out: the tree shows what there is.
    QList<TTemplateClass> folders;
    (void)LoadEditorFolders(&folders);
    // Folders go in before templates so that each template can find its folder node. AddFolderNode
    // files a folder under the type node for its Type.
    for (const TTemplateClass &folder : std::as_const(folders))
        AddFolderNode(tree, folder);

    QList<TVastrel> templates;
    // If the templates cannot be loaded, the tree keeps its root, type nodes and folders.
    if (!LoadEditorTemplates(&templates))
        return;
    for (TVastrel &record : templates) {
        QTreeWidgetItem *folderNode = FindClassNode(record.ClassID, tree);
        // A template whose ClassID matches no folder node is left out of the tree.
        if (!folderNode)
            continue;
        // The template's Type is taken from its folder, so it matches the type node it sits under.
        record.Type = NodeOf(folderNode)->Folder.Type;
        AddTemplateNode(folderNode, record);
    }
}

QTreeWidgetItem *TypeNode(QTreeWidget *tree, int type)
{
    QTreeWidgetItem *root = tree->topLevelItem(0);
    // Fewer than three children means the tree was not built; null lets callers stop.
    if (!root || root->childCount() < 3)
        return nullptr;
    // Type 0 and type 1 pick their own child, and any other value, such as 5, picks child 2.
    return root->child(type == 0 ? 0 : type == 1 ? 1 : 2);
}

QTreeWidgetItem *FindClassNode(int classID, QTreeWidget *tree)
{
    for (int type = 0; type < 3; ++type) {
        QTreeWidgetItem *typeNode = TypeNode(tree, type);
        for (int i = 0; typeNode && i < typeNode->childCount(); ++i) {
            // Only the folder level is searched, and the first folder whose ID equals classID is
            // returned.
            if (NodeOf(typeNode->child(i))->Folder.ID == classID)
                return typeNode->child(i);
        }
    }
    return nullptr;
}

QTreeWidgetItem *FindTemplateNode(int templateID, QTreeWidget *tree)
{
    for (int type = 0; type < 3; ++type) {
        QTreeWidgetItem *typeNode = TypeNode(tree, type);
        for (int i = 0; typeNode && i < typeNode->childCount(); ++i) {
            QTreeWidgetItem *folder = typeNode->child(i);
            // Looks two levels below each type node and returns the first node whose Record.ID
            // matches.
            for (int j = 0; j < folder->childCount(); ++j) {
                if (NodeOf(folder->child(j))->Record.ID == templateID)
                    return folder->child(j);
            }
        }
    }
    return nullptr;
}

QTreeWidgetItem *AddFolderNode(QTreeWidget *tree, const TTemplateClass &folder)
{
    QTreeWidgetItem *typeNode = TypeNode(tree, folder.Type);
    if (!typeNode)
        return nullptr;
    auto *node = new TTemplateNode(NodeKind::Folder, folder.Name);
    node->Folder = folder;
    node->setIcon(0, iconFor(NodeKind::Folder));
    node->setFlags(editableFlags(node));
    typeNode->addChild(node);
    return node;
}

QTreeWidgetItem *AddTemplateNode(QTreeWidgetItem *folderNode, const TVastrel &record)
{
    auto *node = new TTemplateNode(NodeKind::Template, record.Name);
    node->Record = record;
    node->setIcon(0, iconFor(NodeKind::Template));
    node->setFlags(editableFlags(node));
    folderNode->addChild(node);
    return node;
}

QTreeWidgetItem *PlaceTemplateNode(const TVastrel &record, QTreeWidget *tree)
{
    // Keeps 0 and 1 and maps any other type to 2, so a record of type 7 goes under the third type
    // node.
    const int type = record.Type == 0 || record.Type == 1 ? record.Type : 2;
    QTreeWidgetItem *folderNode = FindClassNode(record.ClassID, tree);
    if (!folderNode) {
        TTemplateClass folder;
        // Type is set before the load and again after it, so the new folder node goes under the
        // record's type node whatever the load leaves in Type.
        folder.Type = std::uint8_t(type);
        LoadTemplateClass(record.ClassID, folder);
        folder.Type = std::uint8_t(type);
        folderNode = AddFolderNode(tree, folder);
    }
    if (QTreeWidgetItem *node = FindTemplateNode(record.ID, tree)) {
        // A node already under the right folder is updated in place and keeps its position.
        if (node->parent() == folderNode) {
            NodeOf(node)->Record = record;
            node->setText(0, record.Name);
            return node;
        }
        // A node under another folder is deleted, which takes it out of its parent, and it is then
        // added again under the new folder.
        delete node;
    }
    return AddTemplateNode(folderNode, record);
}

} // namespace Vastrel
