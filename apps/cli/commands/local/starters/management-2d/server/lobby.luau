-- The meeting plaza: the hatch takes a player back to where they came in, and the board lists
-- the colonies there are to visit.
require("@std/chat")
local zone = require("@blocks/zone")
local spawning = require("@blocks/spawning")
require("shared/remotes")

local function named(entity: Entity?, name: string): boolean
    local found = World.find(name)
    return entity ~= nil and found ~= nil and found.id == entity.id
end

local function listColonies(player: Entity)
    local names = {}
    for _, owner in Players.all() do
        if owner.id ~= player.id then
            table.insert(names, `{Players.name(owner)}'s colony`)
        end
    end
    local text = if #names == 0 then "No colonies to visit yet" else table.concat(names, ", ")
    Ui.toast(player, text)
end

zone.onEnter(function(area: Entity?, player: Entity?)
    if player == nil then
        return
    end
    if named(area, "home-hatch") then
        spawning.respawn(player)
    elseif named(area, "visit-board") then
        listColonies(player)
    end
end)
