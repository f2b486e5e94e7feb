-- The lighting block's module: optional seconds and players are plain trailing arguments, the
-- sun and fog take a table; the block gets every optional value as a list of none or one.
local raw = ...
local Lighting = {}
for name, fn in raw do
	Lighting[name] = fn
end

local function options(fn, opts)
	if opts == nil then
		return {}
	end
	if type(opts) ~= "table" then
		error(`lighting.{fn}: the options must be a table`, 3)
	end
	return opts
end

function Lighting.setWeather(weather, seconds)
	return raw.setWeather(weather, { seconds })
end

function Lighting.skybox(player)
	return raw.skybox({ player })
end

function Lighting.setSkybox(name, seconds, player)
	return raw.setSkybox(name, { seconds }, { player })
end

function Lighting.setAmbient(color, seconds, player)
	return raw.setAmbient(color, { seconds }, { player })
end

function Lighting.setSun(sun, seconds, player)
	local o = options("setSun", sun)
	return raw.setSun({ o.color }, { o.intensity }, { o.pitch }, { o.yaw }, { seconds }, { player })
end

function Lighting.setFog(fog, seconds, player)
	local o = options("setFog", fog)
	return raw.setFog({ o.color }, { o.distance }, { seconds }, { player })
end

function Lighting.reset(seconds, player)
	return raw.reset({ seconds }, { player })
end

return Lighting
