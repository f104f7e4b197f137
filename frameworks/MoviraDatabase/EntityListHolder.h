#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"

// The entities of one table at one moment, in the table's own order, found by id. Immutable
// once built; a change of the database builds a new one.
template<typename Entity>
class EntityListHolder {
public:
    explicit EntityListHolder(std::vector<Entity> items) : m_items(std::move(items)) { }

    std::vector<Entity> const& items() const { return m_items; }
    std::optional<Entity> find(std::int64_t id) const
    {
        for (auto const& item : m_items) {
            if (item.id == id)
                return item;
        }
        return std::nullopt;
    }

private:
    std::vector<Entity> m_items;
};

using FiltersHolder = EntityListHolder<Filter>;
using DevicesHolder = EntityListHolder<Device>;
using ApplicationsHolder = EntityListHolder<Application>;
using TeamMembershipsHolder = EntityListHolder<TeamMembership>;
