-- The vehicles block's module: optional trailing arguments, tuning in a table, and `drive`
-- toward a point, along a route or after an entity (the block's `chase` is not offered).
local raw = ...
local Vehicles = {}
for name, fn in raw do
	Vehicles[name] = fn
end
Vehicles.chase = nil

function Vehicles.spawn(kind, position, yaw, owner)
	return raw.spawn(kind, position, { yaw }, { owner })
end

function Vehicles.seat(player, vehicle, index)
	return raw.seat(player, vehicle, { index })
end

function Vehicles.boost(vehicle, seconds)
	return raw.boost(vehicle, { seconds })
end

function Vehicles.setTuning(vehicle, tuning)
	if type(tuning) ~= "table" then
		error("vehicles.setTuning: the tuning must be a table", 2)
	end
	local t = tuning
	return raw.setTuning(vehicle, { t.max_speed }, { t.accel }, { t.brake }, { t.turn }, { t.grip }, { t.boost }, { t.mass })
end

function Vehicles.drive(vehicle, target, opts)
	if opts == nil then
		opts = {}
	elseif type(opts) ~= "table" then
		error("vehicles.drive: the options must be a table", 2)
	end
	local o = opts
	if typeof(target) == "Vector3" then
		return raw.drive(vehicle, { target }, { o.loop }, { o.speed }, { o.arrive })
	end
	if type(target) == "table" then
		return raw.drive(vehicle, target, { o.loop }, { o.speed }, { o.arrive })
	end
	return raw.chase(vehicle, target, { o.speed }, { o.lead }, { o.offset }, { o.arrive })
end

return Vehicles
