-- require("@blocks/lighting"). Generated; do not edit.
export type LightingWeather = "clear" | "rain" | "snow" | "fog" | "storm" | "wind"
export type LightingSkybox = "none" | "clear_day" | "cloudy" | "overcast_clouds" | "sunset_clouds" | "dusk_city" | "starfield" | "night_clouds" | "aurora" | "nebula" | "alien_twin_suns" | "desert_haze" | "snow_peaks" | "underwater" | "toon_sky" | "volcanic"
export type LightingSun = { color: Color?, intensity: number?, pitch: number?, yaw: number? }
export type LightingFog = { color: Color?, distance: number? }
export type Lighting = {
    hour: () -> number,
    day: () -> number,
    isNight: () -> boolean,
    weather: () -> LightingWeather,
    wind: () -> Vector3,
    setHour: (hour: number) -> (),
    setSpeed: (day_minutes: number) -> (),
    setWeather: (weather: LightingWeather, seconds: number?) -> (),
    setWind: (wind: Vector3) -> (),
    skybox: (player: Entity?) -> LightingSkybox,
    setSkybox: (name: LightingSkybox, seconds: number?, player: Entity?) -> boolean,
    setAmbient: (color: Color, seconds: number?, player: Entity?) -> boolean,
    setSun: (sun: LightingSun, seconds: number?, player: Entity?) -> boolean,
    setFog: (fog: LightingFog, seconds: number?, player: Entity?) -> boolean,
    reset: (seconds: number?, player: Entity?) -> boolean,
    onDawn: (fn: () -> ()) -> (),
    onDusk: (fn: () -> ()) -> (),
    onHour: (fn: (hour: number) -> ()) -> (),
    onWeatherChanged: (fn: (from: LightingWeather, to: LightingWeather) -> ()) -> (),
}
return (nil :: any) :: Lighting
