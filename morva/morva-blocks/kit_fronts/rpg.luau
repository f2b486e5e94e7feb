-- The rpg block's module, built by hand over the block's raw functions: camel-case names (and
-- the older map_of and tile_of), the battle options with their defaults, battle moments by
-- name, skill hits and enemy turns handed over as moment objects whose methods act on the
-- player's battle, and map-event commands by name with their arguments as a table.
local raw = ...
local Rpg = {}

-- The handler a registration takes, checked where the script passed it.
local function handler(fn, what)
	if type(fn) ~= "function" then
		error(`invalid argument #2 to '{what}' (function expected, got {typeof(fn)})`, 3)
	end
	return fn
end

function Rpg.travel(player, map, x, y, facing)
	raw.travel(player, map, x, y, if facing == nil then "" else facing)
end

Rpg.map_of = raw.map_of
Rpg.mapOf = raw.map_of
Rpg.tile_of = raw.tile_of
Rpg.tileOf = raw.tile_of
Rpg.party = raw.party
Rpg.recruit = raw.recruit
Rpg.dismiss = raw.dismiss
Rpg.heroStats = raw.hero_stats
Rpg.equipped = raw.equipped
Rpg.heroSkills = raw.hero_skills
Rpg.equip = raw.equip
Rpg.useItem = raw.use_item
Rpg.wearable = raw.wearable
Rpg.fieldItems = raw.field_items
Rpg.itemName = raw.item_name
Rpg.setInn = raw.set_inn
Rpg.ui = raw.ui
Rpg.onLevelUp = raw.onLevelUp

function Rpg.startBattle(player, troop, opts)
	if opts == nil then
		opts = {}
	elseif type(opts) ~= "table" then
		error("Rpg.startBattle: the options must be a table", 2)
	end
	return raw.start_battle(player, troop, opts.can_flee ~= false, opts.on_defeat or "")
end

Rpg.inBattle = raw.in_battle
Rpg.damage = raw.battle_damage
Rpg.status = raw.battle_status
Rpg.say = raw.battle_text

function Rpg.heal(player, target, n, revive)
	return raw.battle_heal(player, target, n, revive == true)
end

-- The raw event behind each battle moment.
local MOMENTS = {
	start = raw.onBattleStarted,
	round_end = raw.onRoundEnded,
	["end"] = raw.onBattleEnded,
}

function Rpg.onBattle(moment, fn)
	local register = if type(moment) == "string" then MOMENTS[moment] else nil
	if register == nil then
		error(`Rpg.onBattle: "{tostring(moment)}" is not "start", "round_end" or "end"`, 2)
	end
	register(handler(fn, "onBattle"))
end

-- The methods every moment object carries; each acts on the battle of the object's player.
local function momentDamage(self, target, n)
	return raw.battle_damage(self.player, target, n)
end
local function momentHeal(self, target, n, revive)
	return raw.battle_heal(self.player, target, n, revive == true)
end
local function momentStatus(self, target, status, turns)
	return raw.battle_status(self.player, target, status, if turns == nil then 3 else turns)
end
local function momentSay(self, text)
	return raw.battle_text(self.player, text)
end
local function momentAct(self, skill, target)
	return raw.enemy_act(self.player, self.slot, skill, if target == nil then "" else target)
end

local function moment(fields)
	fields.damage = momentDamage
	fields.heal = momentHeal
	fields.status = momentStatus
	fields.say = momentSay
	fields.act = momentAct
	return fields
end

function Rpg.onSkill(skill, fn)
	handler(fn, "onSkill")
	raw.onSkillHook(function(player, id, hook, user, targets)
		if id == skill then
			fn(moment({ player = player, skill = id, hook = hook, user = user, targets = targets }))
		end
	end)
end

function Rpg.onEnemyTurn(enemy, fn)
	handler(fn, "onEnemyTurn")
	raw.watch_enemy(enemy)
	raw.onEnemyTurn(function(player, slot, id)
		if id == enemy then
			fn(moment({ player = player, slot = slot, enemy = id, target = `enemy:{slot}` }))
		end
	end)
end

Rpg.flag = raw.flag
Rpg.var = raw.var
-- A number is stored whole: rounded half away from zero, NaN as 0, past the 64-bit range at its
-- limit; anything else, or nothing, is 0.
local round, clamp = math.round, math.clamp
function Rpg.setVar(player, name, value)
	local whole = 0
	if type(value) == "number" and value == value then
		whole = round(clamp(value, -2 ^ 63, 2 ^ 63))
	end
	raw.set_var(player, name, whole)
end

function Rpg.setFlag(player, name, on)
	raw.set_flag(player, name, on ~= false)
end

function Rpg.onCommand(name, fn)
	handler(fn, "onCommand")
	raw.watch_command(name)
	raw.onCommand(function(player, command, keys, values)
		if command == name then
			local args = {}
			for i, key in keys do
				args[key] = values[i] or ""
			end
			fn(player, args)
		end
	end)
end

Rpg.onEvent = raw.onEventStarted
Rpg.onLoaded = raw.onAdventureLoaded

return Rpg
