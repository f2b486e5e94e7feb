-- The guide block's module: `set` takes goal tables (one, or a list best first) and hands the
-- block its ten parallel lists; `set` and `current` answer nil when no goal shows.
local raw = ...
local Guide = {}
for name, fn in raw do
	Guide[name] = fn
end

local function key_or_nil(key)
	if key == "" then
		return nil
	end
	return key
end

function Guide.set(player, goals)
	if goals == nil then
		goals = {}
	elseif type(goals) ~= "table" then
		error("guide.set: goals must be a goal table or a list of them", 2)
	elseif goals.key ~= nil then
		goals = { goals }
	end
	local keys, targets, points, labels, icons, texts = {}, {}, {}, {}, {}, {}
	local follow, rearm, urgent, patient = {}, {}, {}, {}
	for i, goal in ipairs(goals) do
		if type(goal) ~= "table" or type(goal.key) ~= "string" then
			error(`guide.set: goal {i} needs a key`, 2)
		end
		keys[i] = goal.key
		if typeof(goal.where) == "Vector3" then
			targets[i] = {}
			points[i] = goal.where
		else
			targets[i] = { goal.where }
			points[i] = Vector3.new(0, 0, 0)
		end
		labels[i] = goal.label or ""
		icons[i] = goal.icon or ""
		texts[i] = goal.text or ""
		follow[i] = goal.follow == true
		rearm[i] = goal.rearm or 0
		urgent[i] = goal.urgent == true
		patient[i] = goal.stuck == false
	end
	return key_or_nil(raw.set(player, keys, targets, points, labels, icons, texts, follow, rearm, urgent, patient))
end

function Guide.current(player)
	return key_or_nil(raw.current(player))
end

return Guide
