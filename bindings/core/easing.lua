-- Easing actions: wrappers that change the time curve of an inner interval action.
local rows = {}

-- The one-argument family: static create(action) returning the class's own type.
for _, name in ipairs({
  "EaseBackIn", "EaseBackInOut", "EaseBackOut", "EaseBezierAction", "EaseBounceIn", "EaseBounceInOut",
  "EaseBounceOut", "EaseCircleActionIn", "EaseCircleActionInOut", "EaseCircleActionOut", "EaseCubicActionIn",
  "EaseCubicActionInOut", "EaseCubicActionOut", "EaseExponentialIn", "EaseExponentialInOut", "EaseExponentialOut",
  "EaseQuadraticActionIn", "EaseQuadraticActionInOut", "EaseQuadraticActionOut", "EaseQuarticActionIn",
  "EaseQuarticActionInOut", "EaseQuarticActionOut", "EaseQuinticActionIn", "EaseQuinticActionInOut",
  "EaseQuinticActionOut", "EaseSineIn", "EaseSineInOut", "EaseSineOut",
}) do
  rows[name] = ('static create(action: "cc.ActionInterval"!) -> "cc.%s"'):format(name)
end

-- The rate family.
for _, name in ipairs({ "EaseIn", "EaseInOut", "EaseOut" }) do
  rows[name] = ('static create(action: "cc.ActionInterval"!, rate: number) -> "cc.%s"'):format(name)
end

-- The elastic family: the period is optional, as a second overload.
for _, name in ipairs({ "EaseElasticIn", "EaseElasticInOut", "EaseElasticOut" }) do
  rows[name] = ('static create(action: "cc.ActionInterval"!) -> "cc.%s" | (action: "cc.ActionInterval"!, period: number) -> "cc.%s"')
    :format(name, name)
end

rows.EaseBezierAction = rows.EaseBezierAction .. [[

    setBezierParamer(p0: number, p1: number, p2: number, p3: number)
]]

rows.EaseElastic = [[
    getPeriod() -> number
    setPeriod(period: number)
]]

rows.EaseRateAction = [[
    getRate() -> number
    setRate(rate: number)
]]

return rows
