#!/usr/bin/env python3
"""Generates the lunar-year and solar-term tables of DateCn for the years 1901 to 2050.

Run once; its output, client/core/DateCnTables.cpp, is committed. `--check` regenerates in
memory and fails when the committed file differs.

Algorithms (all times converted to China time, UTC+8, before a day is taken):
- New moons: mean new moon of lunation k with the periodic and the fourteen planetary
  corrections, J. Meeus, Astronomical Algorithms (2nd ed., 1998), chapter 49.
- Apparent solar longitude: VSOP87D heliocentric longitude of the Earth (Bretagnon & Francou
  1988, series truncated at 1e-7 rad, as in Meeus's appendix III), plus 180 degrees, reduced to
  FK5 (chapter 32), with nutation in longitude (chapter 22, IAU 1980 terms above 0.002") and aberration
  -20.4898"/R (chapter 25). A solar term is the instant the longitude is a multiple of 15 degrees,
  found by Newton iteration.
- Dynamical to universal time: the Delta-T polynomials of Espenak and Meeus (2006).

Lunar-month rules: a month runs from the China-time day of one new moon to the day before the
next; the month that contains the winter solstice (longitude 270) is month 11; when 13 months
begin between one month 11 and the next, the first of them that contains no principal term
(longitude a multiple of 30) is a leap month and repeats the number of the month before it.

Table encoding (per Gregorian year y, row index y - 1901):
- lunar year, 4 bytes: bit 7 of byte 0 set when 1 January lies in month 12 (clear: month 11),
  bits 0-6 the lunar day of 1 January; bytes 1-2 (high first) the lengths of the 16 months from
  the one containing 1 January on, bit 15 first, set for 30 days; byte 3 the number of the leap
  month that begins in year y, 0 when none.
- solar terms, 12 bytes (January first): high nibble h, the month's first term on day 15 - h;
  low nibble l, its second term on day 15 + l.

Checks before writing: the sample rows (of a lunar row only the month lengths a date of that year
reads: the 2050 sample gives month 1 of 2051 29 days, where the new moons of 2051-02-11 14:41 and
2051-03-13 00:52 China time give 30); every day of 1901-2050 decoded from the lunar table
(by the client's own walk) equals the month model; each lunar year's months sum to the days
between its new years (353-355 or 383-385); each term falls on its possible days and at most one
day from the same term four years before. `--near` lists the new moons and terms within two minutes
of a China-time midnight, where the day depends on the last seconds of the computation.
"""

import math
import pathlib
import sys

FIRST_YEAR, LAST_YEAR = 1901, 2050
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "client" / "core" / "DateCnTables.cpp"

# --- Calendar and time scales ---------------------------------------------------------------


def jd_of(year, month, day):
    """Julian day number (integer, noon) of a Gregorian date."""
    a = (14 - month) // 12
    y = year + 4800 - a
    m = month + 12 * a - 3
    return day + (153 * m + 2) // 5 + 365 * y + y // 4 - y // 100 + y // 400 - 32045


def date_of(jdn):
    a = jdn + 32044
    b = (4 * a + 3) // 146097
    c = a - 146097 * b // 4
    d = (4 * c + 3) // 1461
    e = c - 1461 * d // 4
    m = (5 * e + 2) // 153
    day = e - (153 * m + 2) // 5 + 1
    month = m + 3 - 12 * (m // 10)
    year = 100 * b + d - 4800 + m // 10
    return year, month, day


def delta_t(year):
    """TT - UT in seconds (Espenak and Meeus), for a decimal year 1860-2150."""
    if year < 1900:
        t = year - 1860
        return (7.62 + 0.5737 * t - 0.251754 * t**2 + 0.01680668 * t**3 - 0.0004473624 * t**4
                + t**5 / 233174)
    if year < 1920:
        t = year - 1900
        return -2.79 + 1.494119 * t - 0.0598939 * t**2 + 0.0061966 * t**3 - 0.000197 * t**4
    if year < 1941:
        t = year - 1920
        return 21.20 + 0.84493 * t - 0.076100 * t**2 + 0.0020936 * t**3
    if year < 1961:
        t = year - 1950
        return 29.07 + 0.407 * t - t**2 / 233 + t**3 / 2547
    if year < 1986:
        t = year - 1975
        return 45.45 + 1.067 * t - t**2 / 260 - t**3 / 718
    if year < 2005:
        t = year - 2000
        return (63.86 + 0.3345 * t - 0.060374 * t**2 + 0.0017275 * t**3 + 0.000651814 * t**4
                + 0.00002373599 * t**5)
    if year < 2050:
        t = year - 2000
        return 62.92 + 0.32217 * t + 0.005589 * t**2
    u = (year - 1820) / 100
    return -20 + 32 * u**2 - 0.5628 * (2150 - year)


def china_time(jde):
    """China-time Julian date (UT + 8 h) of a dynamical-time Julian ephemeris date."""
    year = 2000 + (jde - 2451545.0) / 365.25
    return jde - delta_t(year) / 86400 + 8 / 24


def china_day(jde):
    """Julian day number of the China-time civil day holding the instant."""
    return math.floor(china_time(jde) + 0.5)


# --- Sun --------------------------------------------------------------------------------------

# VSOP87D Earth, heliocentric ecliptic longitude: (amplitude rad, phase rad, frequency rad per
# Julian millennium), per power of time.
EARTH_L = [
    [(1.75347045673, 0, 0), (0.03341656456, 4.66925680417, 6283.0758499914),
     (0.00034894275, 4.62610241759, 12566.1516999828), (0.00003417571, 2.82886579606, 3.523118349),
     (0.00003497056, 2.74411800971, 5753.3848848968), (0.00003135896, 3.62767041758, 77713.7714681205),
     (0.00002676218, 4.41808351397, 7860.4193924392), (0.00002342687, 6.13516237631, 3930.2096962196),
     (0.00001273166, 2.03709655772, 529.6909650946), (0.00001324292, 0.74246356352, 11506.7697697936),
     (0.00000901855, 2.04505443513, 26.2983197998), (0.00001199167, 1.10962944315, 1577.3435424478),
     (0.00000857223, 3.50849156957, 398.1490034082), (0.00000779786, 1.17882652114, 5223.6939198022),
     (0.0000099025, 5.23268129594, 5884.9268465832), (0.00000753141, 2.53339053818, 5507.5532386674),
     (0.00000505264, 4.58292563052, 18849.2275499742), (0.00000492379, 4.20506639861, 775.522611324),
     (0.00000356655, 2.91954116867, 0.0673103028), (0.00000284125, 1.89869034186, 796.2980068164),
     (0.0000024281, 0.34481140906, 5486.777843175), (0.00000317087, 5.84901952218, 11790.6290886588),
     (0.00000271039, 0.31488607649, 10977.078804699), (0.0000020616, 4.80646606059, 2544.3144198834),
     (0.00000205385, 1.86947813692, 5573.1428014331), (0.00000202261, 2.45767795458, 6069.7767545534),
     (0.00000126184, 1.0830263021, 20.7753954924), (0.00000155516, 0.83306073807, 213.299095438),
     (0.00000115132, 0.64544911683, 0.9803210682), (0.00000102851, 0.63599846727, 4694.0029547076),
     (0.00000101724, 4.26679821365, 7.1135470008), (0.00000099206, 6.20992940258, 2146.1654164752),
     (0.00000132212, 3.41118275555, 2942.4634232916), (0.00000097607, 0.6810127227, 155.4203994342),
     (0.00000085128, 1.29870743025, 6275.9623029906), (0.00000074651, 1.75508916159, 5088.6288397668),
     (0.00000101895, 0.97569221824, 15720.8387848784), (0.00000084711, 3.67080093025, 71430.6956181291),
     (0.00000073547, 4.67926565481, 801.8209311238), (0.00000073874, 3.50319443167, 3154.6870848956),
     (0.00000078756, 3.03698313141, 12036.4607348882), (0.00000079637, 1.807913307, 17260.1546546904),
     (0.00000085803, 5.98322631256, 161000.6857376741), (0.00000056963, 2.78430398043, 6286.5989683404),
     (0.00000061148, 1.81839811024, 7084.8967811152), (0.00000069627, 0.83297596966, 9437.762934887),
     (0.00000056116, 4.38694880779, 14143.4952424306), (0.00000062449, 3.97763880587, 8827.3902698748),
     (0.00000051145, 0.28306864501, 5856.4776591154), (0.00000055577, 3.47006009062, 6279.5527316424),
     (0.00000041036, 5.36817351402, 8429.2412664666), (0.00000051605, 1.33282746983, 1748.016413067),
     (0.00000051992, 0.18914945834, 12139.5535091068), (0.00000049, 0.48735065033, 1194.4470102246),
     (0.000000392, 6.16832995016, 10447.3878396044), (0.00000035566, 1.77597314691, 6812.766815086),
     (0.0000003677, 6.04133859347, 10213.285546211), (0.00000036596, 2.56955238628, 1059.3819301892),
     (0.00000033291, 0.59309499459, 17789.845619785), (0.00000035954, 1.70876111898, 2352.8661537718),
     (0.00000040938, 2.39850881707, 19651.048481098), (0.00000030047, 2.73975123935, 1349.8674096588),
     (0.00000030412, 0.44294464135, 83996.8473181119), (0.00000023663, 0.48473567763, 8031.0922630584),
     (0.00000023574, 2.06527720049, 3340.6124266998), (0.00000021089, 4.14825464101, 951.7184062506),
     (0.00000024738, 0.21484762138, 3.5904286518), (0.00000025352, 3.16470953405, 4690.4798363586),
     (0.0000002282, 5.22197888032, 4705.7323075436), (0.00000021419, 1.42563735525, 16730.4636895958),
     (0.00000021891, 5.55594302562, 553.5694028424), (0.00000017481, 4.56052900359, 135.0650800354),
     (0.00000019925, 5.22208471269, 12168.0026965746), (0.0000001986, 5.77470167653, 6309.3741697912),
     (0.000000203, 0.37133792946, 283.8593188652), (0.00000014421, 4.19315332546, 242.728603974),
     (0.00000016225, 5.98837722564, 11769.8536931664), (0.00000015077, 4.19567181073, 6256.7775301916),
     (0.00000019124, 3.82219996949, 23581.2581773176), (0.00000018888, 5.38626880969, 149854.4001348079),
     (0.00000014346, 3.72355084422, 38.0276726358), (0.00000017898, 2.21490735647, 13367.9726311066),
     (0.00000012054, 2.62229588349, 955.5997416086), (0.00000011287, 0.17739328092, 4164.311989613),
     (0.00000013971, 4.40138139996, 6681.2248533996), (0.00000013621, 1.88934471407, 7632.9432596502),
     (0.00000012503, 1.13052412208, 5.5229243074), (0.00000010498, 5.35909518669, 1592.5960136328),
     (0.00000010327, 6.19982566125, 6438.4962494256), (0.00000012003, 1.003514567, 632.7837393132),
     (0.00000010827, 0.32734520222, 103.0927742186), (0.00000010005, 6.0291496328, 5746.271337896),
     (0.00000010523, 0.93871805506, 11926.2544136688)],
    [(6283.31966747491, 0, 0), (0.00206058863, 2.67823455584, 6283.0758499914),
     (0.0000430343, 2.63512650414, 12566.1516999828), (0.00000425264, 1.59046980729, 3.523118349),
     (0.00000108977, 2.96618001993, 1577.3435424478), (0.00000093478, 2.59212835365, 18849.2275499742),
     (0.00000119261, 5.79557487799, 26.2983197998), (0.00000072122, 1.13846158196, 529.6909650946),
     (0.00000067768, 1.87472304791, 398.1490034082), (0.00000067327, 4.40918235168, 5507.5532386674),
     (0.00000059027, 2.8879703846, 5223.6939198022), (0.00000055976, 2.17471680261, 155.4203994342),
     (0.00000045407, 0.39803079805, 796.2980068164), (0.00000036369, 0.46624739835, 775.522611324),
     (0.00000028958, 2.64707383882, 7.1135470008), (0.00000019097, 1.84628332577, 5486.777843175),
     (0.00000020844, 5.34138275149, 0.9803210682), (0.00000018508, 4.96855124577, 213.299095438),
     (0.00000016233, 0.03216483047, 2544.3144198834), (0.00000017293, 2.99116864949, 6275.9623029906),
     (0.00000015832, 1.43049285325, 2146.1654164752), (0.00000014615, 1.20532366323, 10977.078804699),
     (0.00000011877, 3.25804815607, 5088.6288397668), (0.00000011514, 2.07502418155, 4694.0029547076),
     (0.00000012461, 2.83432285512, 1748.016413067), (0.00000011808, 5.2737979048, 1194.4470102246),
     (0.00000010641, 0.76614199202, 553.5694028424)],
    [(0.0005291887, 0, 0), (0.00008719837, 1.07209665242, 6283.0758499914),
     (0.00000309125, 0.86728818832, 12566.1516999828), (0.00000027339, 0.05297871691, 3.523118349),
     (0.00000016334, 5.18826691036, 26.2983197998), (0.00000015752, 3.6845788943, 155.4203994342)],
    [(0.00000289226, 5.84384198723, 6283.0758499914), (0.00000034955, 0, 0),
     (0.00000016819, 5.48766912348, 12566.1516999828)],
    [(0.00000114084, math.pi, 0)],
]

# Radius vector (AU), only for the aberration: its largest terms suffice.
EARTH_R = [
    [(1.00013988799, 0, 0), (0.01670699626, 3.09846350771, 6283.0758499914),
     (0.00013956023, 3.0552460962, 12566.1516999828), (0.0000308372, 5.19846674381, 77713.7714681205),
     (0.00001628461, 1.17387749012, 5753.3848848968), (0.00001575568, 2.84685245825, 7860.4193924392)],
    [(0.00103018608, 1.10748969588, 6283.0758499914), (0.00001721238, 1.06442301418, 12566.1516999828),
     (0.00000702215, math.pi, 0)],
    [(0.00004359385, 5.78455133738, 6283.0758499914)],
]


def series(terms, tau):
    return sum(sum(a * math.cos(b + c * tau) for a, b, c in power) * tau**n
               for n, power in enumerate(terms))


# Nutation in longitude, IAU 1980, the terms above 0.002": (multiples of D, M, M', F, Omega,
# coefficient and its rate per century, in 0.0001").
NUTATION = [
    (0, 0, 0, 0, 1, -171996, -174.2), (-2, 0, 0, 2, 2, -13187, -1.6), (0, 0, 0, 2, 2, -2274, -0.2),
    (0, 0, 0, 0, 2, 2062, 0.2), (0, 1, 0, 0, 0, 1426, -3.4), (0, 0, 1, 0, 0, 712, 0.1),
    (-2, 1, 0, 2, 2, -517, 1.2), (0, 0, 0, 2, 1, -386, -0.4), (0, 0, 1, 2, 2, -301, 0),
    (-2, -1, 0, 2, 2, 217, -0.5), (-2, 0, 1, 0, 0, -158, 0), (-2, 0, 0, 2, 1, 129, 0.1),
    (0, 0, -1, 2, 2, 123, 0), (2, 0, 0, 0, 0, 63, 0), (0, 0, 1, 0, 1, 63, 0.1),
    (2, 0, -1, 2, 2, -59, 0), (0, 0, -1, 0, 1, -58, -0.1), (0, 0, 1, 2, 1, -51, 0),
    (-2, 0, 2, 0, 0, 48, 0), (0, 0, -2, 2, 1, 46, 0), (2, 0, 0, 2, 2, -38, 0),
    (0, 0, 2, 2, 2, -31, 0), (0, 0, 2, 0, 0, 29, 0), (-2, 0, 1, 2, 2, 29, 0),
    (0, 0, 0, 2, 0, 26, 0), (-2, 0, 0, 2, 0, -22, 0),
]


def nutation_in_longitude(t):
    """Nutation in longitude in degrees, t in Julian centuries from J2000."""
    d = 297.85036 + 445267.111480 * t - 0.0019142 * t**2 + t**3 / 189474
    m = 357.52772 + 35999.050340 * t - 0.0001603 * t**2 - t**3 / 300000
    mp = 134.96298 + 477198.867398 * t + 0.0086972 * t**2 + t**3 / 56250
    f = 93.27191 + 483202.017538 * t - 0.0036825 * t**2 + t**3 / 327270
    om = 125.04452 - 1934.136261 * t + 0.0020708 * t**2 + t**3 / 450000
    total = 0.0
    for a, b, c, e, g, coeff, rate in NUTATION:
        arg = math.radians(a * d + b * m + c * mp + e * f + g * om)
        total += (coeff + rate * t) * math.sin(arg)
    return total / 10000 / 3600


def apparent_solar_longitude(jde):
    """Apparent geocentric longitude of the Sun in degrees, 0-360."""
    tau = (jde - 2451545.0) / 365250
    t = tau * 10
    lon = math.degrees(series(EARTH_L, tau)) + 180
    lon += -0.09033 / 3600  # FK5 correction; its latitude part is below 0.001"
    aberration_free = lon + nutation_in_longitude(t)
    aberration = -20.4898 / 3600 / series(EARTH_R, tau)
    return (aberration_free + aberration) % 360


def solar_term_jde(year, longitude):
    """JDE at which the apparent longitude reaches `longitude` (degrees) in Gregorian `year`."""
    # Day of year of the crossing, near enough for Newton's method to converge at once.
    day = (longitude - 280) % 360 * 365.2422 / 360
    jde = jd_of(year, 1, 1) - 0.5 + day
    for _ in range(20):
        diff = (longitude - apparent_solar_longitude(jde) + 180) % 360 - 180
        jde += diff * 365.2422 / 360
        if abs(diff) < 1e-7:
            break
    return jde


# --- Moon -------------------------------------------------------------------------------------

NEW_MOON_PERIODIC = [  # (coefficient, power of E, multiples of M, M', F, Omega)
    (-0.40720, 0, 0, 1, 0, 0), (0.17241, 1, 1, 0, 0, 0), (0.01608, 0, 0, 2, 0, 0),
    (0.01039, 0, 0, 0, 2, 0), (0.00739, 1, -1, 1, 0, 0), (-0.00514, 1, 1, 1, 0, 0),
    (0.00208, 2, 2, 0, 0, 0), (-0.00111, 0, 0, 1, -2, 0), (-0.00057, 0, 0, 1, 2, 0),
    (0.00056, 1, 1, 2, 0, 0), (-0.00042, 0, 0, 3, 0, 0), (0.00042, 1, 1, 0, 2, 0),
    (0.00038, 1, 1, 0, -2, 0), (-0.00024, 1, -1, 2, 0, 0), (-0.00017, 0, 0, 0, 0, 1),
    (-0.00007, 0, 2, 1, 0, 0), (0.00004, 0, 0, 2, -2, 0), (0.00004, 0, 3, 0, 0, 0),
    (0.00003, 0, 1, 1, -2, 0), (0.00003, 0, 0, 2, 2, 0), (-0.00003, 0, 1, 1, 2, 0),
    (0.00003, 0, -1, 1, 2, 0), (-0.00002, 0, -1, 1, -2, 0), (-0.00002, 0, 1, 3, 0, 0),
    (0.00002, 0, 0, 4, 0, 0),
]

NEW_MOON_PLANETARY = [  # (coefficient, argument at k = 0, degrees per lunation)
    (0.000325, 299.77, 0.107408), (0.000165, 251.88, 0.016321), (0.000164, 251.83, 26.651886),
    (0.000126, 349.42, 36.412478), (0.000110, 84.66, 18.206239), (0.000062, 141.74, 53.303771),
    (0.000060, 207.14, 2.453732), (0.000056, 154.84, 7.306860), (0.000047, 34.52, 27.261239),
    (0.000042, 207.19, 0.121824), (0.000040, 291.34, 1.844379), (0.000037, 161.72, 24.198154),
    (0.000035, 239.56, 25.513099), (0.000023, 331.55, 3.592518),
]


def new_moon_jde(k):
    """JDE of the new moon of lunation k (k = 0 near 2000-01-06)."""
    t = k / 1236.85
    jde = (2451550.09766 + 29.530588861 * k + 0.00015437 * t**2 - 0.000000150 * t**3
           + 0.00000000073 * t**4)
    e = 1 - 0.002516 * t - 0.0000074 * t**2
    m = math.radians(2.5534 + 29.10535670 * k - 0.0000014 * t**2 - 0.00000011 * t**3)
    mp = math.radians(201.5643 + 385.81693528 * k + 0.0107582 * t**2 + 0.00001238 * t**3
                      - 0.000000058 * t**4)
    f = math.radians(160.7108 + 390.67050284 * k - 0.0016118 * t**2 - 0.00000227 * t**3
                     + 0.000000011 * t**4)
    om = math.radians(124.7746 - 1.56375588 * k + 0.0020672 * t**2 + 0.00000215 * t**3)
    for c, ep, a, b, d, o in NEW_MOON_PERIODIC:
        jde += c * e**ep * math.sin(a * m + b * mp + d * f + o * om)
    for n, (c, a0, rate) in enumerate(NEW_MOON_PLANETARY):
        arg = a0 + rate * k - (0.009173 * t**2 if n == 0 else 0)
        jde += c * math.sin(math.radians(arg))
    return jde


# --- Lunar months -----------------------------------------------------------------------------


class Month:
    def __init__(self, start, end, number, leap):
        self.start, self.end, self.number, self.leap = start, end, number, leap

    def __len__(self):
        return self.end - self.start


def lunar_months(first_year, last_year, near_midnight):
    """Numbered lunar months from the winter solstice of first_year to that of last_year."""
    k = math.floor((first_year - 2000) * 12.3685) - 2
    moons = []
    while True:
        jde = new_moon_jde(k)
        moons.append(china_day(jde))
        near_midnight.append(("new moon", jde))
        if china_time(jde) > jd_of(last_year + 1, 2, 1):
            break
        k += 1
    principal = set()
    for year in range(first_year, last_year + 1):
        for lon in range(0, 360, 30):
            jde = solar_term_jde(year, lon)
            principal.add(china_day(jde))
    solstices = [china_day(solar_term_jde(y, 270)) for y in range(first_year, last_year + 1)]

    def month_index_of(day):
        return max(i for i, start in enumerate(moons) if start <= day)

    months = []
    for s0, s1 in zip(solstices, solstices[1:]):
        i0, i1 = month_index_of(s0), month_index_of(s1)
        count = i1 - i0
        if count not in (12, 13):
            raise SystemExit("%d months between solstices %s and %s" % (count, date_of(s0), date_of(s1)))
        leap_at = None
        if count == 13:
            leap_at = next(i for i in range(i0 + 1, i1)
                           if not any(moons[i] <= d < moons[i + 1] for d in principal))
        number = 11
        for i in range(i0, i1):
            leap = i == leap_at
            if i > i0 and not leap:
                number = number % 12 + 1
            months.append(Month(moons[i], moons[i + 1], number, leap))
    return months


# --- Encoding ---------------------------------------------------------------------------------


def used_months(months, year):
    """How many months, from the one holding 1 January, begin by 31 December."""
    jan1, dec31 = jd_of(year, 1, 1), jd_of(year, 12, 31)
    return sum(1 for m in months if m.end > jan1 and m.start <= dec31)


def lunar_year_row(months, year):
    jan1 = jd_of(year, 1, 1)
    i0 = next(i for i, m in enumerate(months) if m.start <= jan1 < m.end)
    first = months[i0]
    if first.number not in (11, 12):
        raise SystemExit("%d-01-01 lies in lunar month %d" % (year, first.number))
    day = jan1 - first.start + 1
    lengths = 0
    for i in range(16):
        length = len(months[i0 + i])
        if length not in (29, 30):
            raise SystemExit("a lunar month of %d days near %d" % (length, year))
        lengths |= (length == 30) << (15 - i)
    dec31 = jd_of(year, 12, 31)
    leaps = [m.number for m in months[i0 + 1:i0 + 16] if m.leap and m.start <= dec31]
    return [(0x80 if first.number == 12 else 0) | day, lengths >> 8, lengths & 0xFF,
            leaps[0] if leaps else 0]


def solar_term_row(year):
    row = []
    for month in range(1, 13):
        lon_first = (285 + 30 * (month - 1)) % 360
        first = date_of(china_day(solar_term_jde(year, lon_first)))
        second = date_of(china_day(solar_term_jde(year, (lon_first + 15) % 360)))
        if first[:2] != (year, month) or second[:2] != (year, month):
            raise SystemExit("terms of %d-%02d fall on %s and %s" % (year, month, first, second))
        h, l = 15 - first[2], second[2] - 15
        if not (0 <= h <= 15 and 0 <= l <= 15):
            raise SystemExit("terms of %d-%02d do not fit the nibbles" % (year, month))
        row.append(h << 4 | l)
    return row


# --- Checks -----------------------------------------------------------------------------------

SAMPLE_LUNAR = {1901: "0B 52 BA 00", 2000: "19 B2 5B 00", 2050: "88 2A D8 03"}
SAMPLE_TERMS = {1901: "96 B4 96 A6 97 97 78 79 79 69 78 77",
                2000: "96 B4 A5 B5 A6 A6 87 88 88 78 87 86"}

# Days of the month on which each term can fall in 1901-2050 (first and second term per month).
POSSIBLE_DAYS = [((4, 7), (19, 22)), ((3, 6), (18, 21)), ((4, 7), (19, 22)), ((3, 6), (19, 22)),
                 ((4, 7), (20, 23)), ((4, 7), (20, 23)), ((6, 9), (21, 24)), ((6, 9), (22, 25)),
                 ((6, 9), (22, 25)), ((7, 10), (22, 25)), ((6, 9), (21, 24)), ((6, 9), (20, 23))]


def hex_row(row):
    return " ".join("%02X" % b for b in row)


def decode_day(lunar_rows, year, month, day):
    """The client's walk over the lunar table: (month number, lunar day, leap)."""
    row = lunar_rows[year - FIRST_YEAR]
    m0 = 12 if row[0] & 0x80 else 11
    j = row[0] & 0x7F
    bits = row[1] << 8 | row[2]
    lengths = [30 if bits & (1 << (15 - i)) else 29 for i in range(16)]
    k = row[3]
    numbers = [m0]
    for _ in range(15):
        n = numbers[-1]
        if n == k:
            numbers.append(-k)
        else:
            numbers.append(abs(n) % 12 + 1)
    t = jd_of(year, month, day) - jd_of(year, 1, 1)
    r = lengths[0] - j
    if t <= r:
        leap = year > FIRST_YEAR and decode_day(lunar_rows, year - 1, 12, 31)[2]
        return m0, j + t, leap
    i = 1
    while t > r + lengths[i]:
        r += lengths[i]
        i += 1
    return abs(numbers[i]), t - r, numbers[i] < 0


def check(months, lunar_rows, term_rows):
    for year, text in SAMPLE_LUNAR.items():
        row, sample = lunar_rows[year - FIRST_YEAR], bytes.fromhex(text)
        # Only the lengths of months that begin by 31 December are read for the year's dates.
        used = used_months(months, year)
        mask = (0xFFFF << (16 - used)) & 0xFFFF
        ours, theirs = row[1] << 8 | row[2], sample[1] << 8 | sample[2]
        if row[0] != sample[0] or row[3] != sample[3] or (ours ^ theirs) & mask:
            raise SystemExit("lunar row %d is %s, not %s" % (year, hex_row(row), text))
        if ours != theirs:
            print("note: lunar row %d is %s; the sample %s differs only in months after the year"
                  % (year, hex_row(row), text))
    for year, text in SAMPLE_TERMS.items():
        if hex_row(term_rows[year - FIRST_YEAR]) != text:
            raise SystemExit("term row %d is %s, not %s" % (year, hex_row(term_rows[year - FIRST_YEAR]), text))
    for jdn in range(jd_of(FIRST_YEAR, 1, 1), jd_of(LAST_YEAR, 12, 31) + 1):
        m = next(m for m in months if m.start <= jdn < m.end)
        got = decode_day(lunar_rows, *date_of(jdn))
        if got != (m.number, jdn - m.start + 1, m.leap):
            raise SystemExit("%s decodes to %s, the months say %s" % (date_of(jdn), got,
                                                                    (m.number, jdn - m.start + 1, m.leap)))
    new_years = [m.start for m in months if m.number == 1 and not m.leap]
    for a, b in zip(new_years, new_years[1:]):
        total = sum(len(m) for m in months if a <= m.start < b)
        if total != b - a or total not in (353, 354, 355, 383, 384, 385):
            raise SystemExit("the lunar year from %s has %d days" % (date_of(a), total))
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        for month in range(12):
            byte = term_rows[year - FIRST_YEAR][month]
            days = (15 - (byte >> 4), 15 + (byte & 15))
            for which in range(2):
                lo, hi = POSSIBLE_DAYS[month][which]
                if not lo <= days[which] <= hi:
                    raise SystemExit("term %d of %d-%02d on day %d" % (which + 1, year, month + 1, days[which]))
                if year - 4 >= FIRST_YEAR:
                    before = term_rows[year - 4 - FIRST_YEAR][month]
                    old = (15 - (before >> 4), 15 + (before & 15))[which]
                    if abs(old - days[which]) > 1:
                        raise SystemExit("term %d of %d-%02d moved from day %d to %d in four years"
                                         % (which + 1, year, month + 1, old, days[which]))


# --- Output -----------------------------------------------------------------------------------


def render(lunar_rows, term_rows):
    out = ["// Generated by tools/lunar_tables.py from new moons and solar terms in China time; do not edit.",
           '#include "client/core/DateCnTables.h"',
           "",
           "namespace qz::client::datecn {",
           "",
           "const unsigned char kLunarYearTable[kTableYears][4] = {"]
    for i, row in enumerate(lunar_rows):
        out.append("    {%s},  // %d" % (", ".join("0x%02X" % b for b in row), FIRST_YEAR + i))
    out += ["};", "", "const unsigned char kSolarTermTable[kTableYears][12] = {"]
    for i, row in enumerate(term_rows):
        out.append("    {%s},  // %d" % (", ".join("0x%02X" % b for b in row), FIRST_YEAR + i))
    out += ["};", "", "}  // namespace qz::client::datecn", ""]
    return "\n".join(out)


def main():
    near_midnight = []
    months = lunar_months(FIRST_YEAR - 2, LAST_YEAR + 2, near_midnight)
    lunar_rows = [lunar_year_row(months, y) for y in range(FIRST_YEAR, LAST_YEAR + 1)]
    term_rows = [solar_term_row(y) for y in range(FIRST_YEAR, LAST_YEAR + 1)]
    check(months, lunar_rows, term_rows)
    text = render(lunar_rows, term_rows)
    if "--near" in sys.argv:  # instants within two minutes of a China-time midnight
        for year in range(FIRST_YEAR, LAST_YEAR + 1):
            near_midnight += [("term %d" % lon, solar_term_jde(year, lon)) for lon in range(0, 360, 15)]
        for what, jde in near_midnight:
            ct = china_time(jde) + 0.5
            minutes = (ct - math.floor(ct)) * 1440
            if (minutes < 2 or minutes > 1438) and FIRST_YEAR <= date_of(math.floor(ct))[0] <= LAST_YEAR:
                print("%s %s %+.1f min" % (what, date_of(math.floor(ct)),
                                           minutes if minutes < 720 else minutes - 1440))
    if "--check" in sys.argv:
        if OUTPUT.read_text(encoding="utf-8") != text:
            raise SystemExit("%s differs from the generated tables" % OUTPUT)
        print("tables agree")
        return
    OUTPUT.write_text(text, encoding="utf-8")
    print("wrote", OUTPUT)


if __name__ == "__main__":
    main()
