-- The n-body simulation of the Jovian planets, 50,000 steps.
local pi = math.pi
local solar_mass = 4 * pi * pi
local days_per_year = 365.24

type Body = { x: number, y: number, z: number, vx: number, vy: number, vz: number, mass: number }

local function bodies(): { Body }
	return {
		{ x = 0, y = 0, z = 0, vx = 0, vy = 0, vz = 0, mass = solar_mass },
		{ x = 4.84143144246472090e+00, y = -1.16032004402742839e+00, z = -1.03622044471123109e-01,
			vx = 1.66007664274403694e-03 * days_per_year, vy = 7.69901118419740425e-03 * days_per_year,
			vz = -6.90460016972063023e-05 * days_per_year, mass = 9.54791938424326609e-04 * solar_mass },
		{ x = 8.34336671824457987e+00, y = 4.12479856412430479e+00, z = -4.03523417114321381e-01,
			vx = -2.76742510726862411e-03 * days_per_year, vy = 4.99852801234917238e-03 * days_per_year,
			vz = 2.30417297573763929e-05 * days_per_year, mass = 2.85885980666130812e-04 * solar_mass },
		{ x = 1.28943695621391310e+01, y = -1.51111514016986312e+01, z = -2.23307578892655734e-01,
			vx = 2.96460137564761618e-03 * days_per_year, vy = 2.37847173959480950e-03 * days_per_year,
			vz = -2.96589568540237556e-05 * days_per_year, mass = 4.36624404335156298e-05 * solar_mass },
		{ x = 1.53796971148509165e+01, y = -2.59193146099879641e+01, z = 1.79258772950371181e-01,
			vx = 2.68067772490389322e-03 * days_per_year, vy = 1.62824170038242295e-03 * days_per_year,
			vz = -9.51592254519715870e-05 * days_per_year, mass = 5.15138902046611451e-05 * solar_mass },
	}
end

local function advance(b: { Body }, dt: number)
	local n = #b
	for i = 1, n do
		local bi = b[i]
		local bix, biy, biz, bimass = bi.x, bi.y, bi.z, bi.mass
		local bivx, bivy, bivz = bi.vx, bi.vy, bi.vz
		for j = i + 1, n do
			local bj = b[j]
			local dx, dy, dz = bix - bj.x, biy - bj.y, biz - bj.z
			local d2 = dx * dx + dy * dy + dz * dz
			local mag = dt / (d2 * math.sqrt(d2))
			local bm = bj.mass * mag
			bivx -= dx * bm
			bivy -= dy * bm
			bivz -= dz * bm
			bm = bimass * mag
			bj.vx += dx * bm
			bj.vy += dy * bm
			bj.vz += dz * bm
		end
		bi.vx, bi.vy, bi.vz = bivx, bivy, bivz
		bi.x = bix + dt * bivx
		bi.y = biy + dt * bivy
		bi.z = biz + dt * bivz
	end
end

local function energy(b: { Body }): number
	local e = 0
	for i = 1, #b do
		local bi = b[i]
		e += 0.5 * bi.mass * (bi.vx * bi.vx + bi.vy * bi.vy + bi.vz * bi.vz)
		for j = i + 1, #b do
			local bj = b[j]
			local dx, dy, dz = bi.x - bj.x, bi.y - bj.y, bi.z - bj.z
			e -= bi.mass * bj.mass / math.sqrt(dx * dx + dy * dy + dz * dz)
		end
	end
	return e
end

return function(): number
	local b = bodies()
	for _ = 1, 50_000 do
		advance(b, 0.01)
	end
	return energy(b)
end
