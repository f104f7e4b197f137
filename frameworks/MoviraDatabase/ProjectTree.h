#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/Project.h"

// The projects as a tree: the top-level projects in order, each with its subprojects in order.
struct ProjectTree {
    struct Node {
        Project project {};
        std::vector<Node> children {};

        bool operator==(Node const&) const = default;
    };

    std::vector<Node> roots;

    // Builds the tree from projects in any order. A project whose parent is missing, or that
    // sits in a loop of parents (a file edited by hand), is put at the top level, so that no
    // project is lost from the tree.
    static ProjectTree fromProjects(std::vector<Project> projects);

    // The node of a project, searched depth first.
    Node const* find(std::int64_t id) const;
    std::size_t count() const;
};
