# The closed forms of the twelve projections, for the checking scripts.
import math


def project(kind, pv, r, p):
    """The image (X, Z) in closed form, for a point in front of PV."""
    dx, dy, dz = p[0] - pv[0], p[1] - pv[1], p[2] - pv[2]
    if kind in (1, 2):
        d = math.sqrt(dx * dx + dy * dy + dz * dz)
        sx, sy, sz = r * dx / d, r * dy / d, r * dz / d
        if kind == 1:
            return pv[0] + sx, pv[2] + sz
        f = 2 * r / (sy + r)
        return pv[0] + sx * f, pv[2] + sz * f
    if kind in (3, 4, 5):
        k = r / math.hypot(dx, dy)
        ox, oy, oz = k * dx, k * dy, k * dz
        if kind == 3:
            return pv[0] + ox, pv[2] + oz
        if kind == 4:
            f = 2 * r / (oy + r)
            return pv[0] + ox * f, pv[2] + oz * f
        return pv[0] + r * math.atan2(dx, dy), pv[2] + oz
    if kind in (6, 7, 8):
        k = r / math.hypot(dy, dz)
        ox, oy, oz = k * dx, k * dy, k * dz
        if kind == 6:
            return pv[0] + ox, pv[2] + oz
        if kind == 7:
            f = 2 * r / (oy + r)
            return pv[0] + ox * f, pv[2] + oz * f
        return pv[0] + ox, pv[2] + r * math.atan2(dz, dy)
    psi, chi = math.atan2(dx, dy), math.atan2(dz, dy)
    second = {9: math.sin, 10: lambda a: 2 * math.tan(a / 2), 11: lambda a: 2 * math.sin(a / 2), 12: lambda a: a}[kind]
    return pv[0] + r * second(psi), pv[2] + r * second(chi)
