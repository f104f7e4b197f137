#include "frameworks/MoviraDatabase/ProjectTree.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

bool siblingOrder(Project const& a, Project const& b)
{
    return a.order != b.order ? a.order < b.order : a.id < b.id;
}

struct Builder {
    std::map<std::int64_t, std::vector<Project>> childrenByParent;
    std::set<std::int64_t> placed;

    ProjectTree::Node build(Project project)
    {
        placed.insert(project.id);
        ProjectTree::Node node { std::move(project), {} };
        auto found = childrenByParent.find(node.project.id);
        if (found == childrenByParent.end())
            return node;
        for (auto const& child : found->second) {
            if (!placed.contains(child.id))
                node.children.push_back(build(child));
        }
        return node;
    }
};

std::size_t countNodes(std::vector<ProjectTree::Node> const& nodes)
{
    std::size_t count = nodes.size();
    for (auto const& node : nodes)
        count += countNodes(node.children);
    return count;
}

ProjectTree::Node const* findNode(std::vector<ProjectTree::Node> const& nodes, std::int64_t id)
{
    for (auto const& node : nodes) {
        if (node.project.id == id)
            return &node;
        if (auto const* found = findNode(node.children, id))
            return found;
    }
    return nullptr;
}

}

ProjectTree ProjectTree::fromProjects(std::vector<Project> projects)
{
    std::sort(projects.begin(), projects.end(), siblingOrder);
    std::set<std::int64_t> ids;
    for (auto const& project : projects)
        ids.insert(project.id);

    Builder builder;
    std::vector<Project> roots;
    for (auto const& project : projects) {
        if (project.parentID && ids.contains(*project.parentID) && *project.parentID != project.id)
            builder.childrenByParent[*project.parentID].push_back(project);
        else
            roots.push_back(project);
    }

    ProjectTree tree;
    for (auto const& root : roots)
        tree.roots.push_back(builder.build(root));
    // What is left sits in a loop of parents: each such project becomes a top-level one.
    for (auto const& project : projects) {
        if (!builder.placed.contains(project.id))
            tree.roots.push_back(builder.build(project));
    }
    return tree;
}

ProjectTree::Node const* ProjectTree::find(std::int64_t id) const
{
    return findNode(roots, id);
}

std::size_t ProjectTree::count() const
{
    return countNodes(roots);
}
