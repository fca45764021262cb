#!/usr/bin/env python3
"""Finds the inputs of a boss fight by search, on the served simulator (see
search.py): every decision plays each candidate plan, a few short input
patterns of H steps (stand and shoot either way, run and shoot, run then stand,
run out and turn back, jumps, ride an updraft), once from a fork, and keeps the
plan that leaves the boss with the least health and the agent with the most
(-boss_w * boss + health_w * health; a death rules a plan out). Only the first
C steps of the kept plan are played; the rest of it is a candidate of the next
decision, so a plan that pays off late is followed through. When every plan
dies, or the agent's health falls under `floor`, the search goes back `back`
decisions, rules out what it chose there and plays on from a replay.

    tools/play/fight.py CONFIG.json

CONFIG (JSON):
  sim        the simulator (default: build-test/korvenal-sim)
  args       its arguments, e.g. "--start level:1 --character 0 --difficulty 0"
  prefix     the script played before the fight (the route to the boss room)
  from       the step the search begins at (the prefix's length)
  out        the script file the found lines are written to (from `from` on)
  H, C       the plans' length and the steps played of each (default 120, 20)
  boss_w, health_w   the weights (default 100, 1500)
  floor      the least health played on with (default 2)
  back       the decisions gone back after a death (default 5)
  updraft    also try UP with either direction (a room with an updraft)
  swim       also try the gun agent's water plans: rise for a while from the
             bottom, firing, then sink firing, on the spot or swimming along
             (the melee agent's plans always swim)
  agent      0 the gun agent's plans (default), 1 the melee agent's
  react      {near, far} or {gap: [lo, hi]}: also a plan that picks its keys
             step by step from the boss's box (React, below)
  aim        [w, near, far, top, bottom]: a plan that ends with the agent's
             attacks level with the boss's box (they span y+top to y+bottom of
             the agent's box) and the box near..far pixels away gains w
  home       [x, y, w]: the agent's post (e.g. a lift's top by the boss); a plan
             loses w per pixel it ends away from it, so a fight that can deal no
             damage for a while goes back there rather than wander
  max, max_restarts  decisions and replays at most

Prints every decision, then OK (the boss's health is 0 with the agent alive) or
FAIL. The lines are
written every ten decisions and at the end, so a long search can be cut. The
gun agent's plans hold C (it fires whenever the gun is ready); the melee
agent's tap it (a strike needs a release; landed hits fill its power meter),
dive kick, spin at the top of a jump (UP+C) and swim.
"""
import json
import sys
import time

from search import Sim, rule_out, to_lines


def plans(H, updraft, swim=False):
    P = {}
    for d, o in (('RIGHT', 'LEFT'), ('LEFT', 'RIGHT')):
        k = d[0]
        P['S' + k] = [(d, 1), ('C', H - 1)]  # face d, stand and shoot
        P['R' + k] = [(d + '+C', H)]
        P['R15' + k] = [(d + '+C', 15), ('C', H - 15)]
        P['R30' + k] = [(d + '+C', 30), ('C', H - 30)]
        P['RB' + k] = [(d + '+C', 15), (o, 1), ('C', H - 16)]  # out, then shoot back
        P['J' + k] = [(d + '+X+C', 15), (d + '+C', H - 15)]
        P['JS' + k] = [(d + '+X+C', 15), ('C', H - 15)]
        P['V' + k] = [(d, 1), ('X+C', 15), ('C', H - 16)]  # jump on the spot facing d
        P['RR' + k] = [(d + '+C', 30), (o + '+C', H - 30)]
        P['W' + k] = [(d + '+C', 45), (o, 1), ('C', H - 46)]
        if updraft:
            P['U' + k] = [('UP+' + d + '+C', H)]
            # Drop out of a lift for a while, shooting, then ride it again.
            for n in (15, 30, 60):
                P['DU%d' % n + k] = [('C', n), ('UP+' + d + '+C', H - n)]
        if swim:
            # In water the agent rises only while jump is held from the
            # bottom (or a floor) on, and sinks once it lets go: rise for a
            # while, firing, then sink firing; or do it swimming along.
            for n in (8, 16, 24, 36, 50):
                P['U%d%s' % (n, k)] = [(d, 1), ('X+C', n), ('C', H - 1 - n)]
            P['UM' + k] = [(d + '+X+C', 24), (d + '+C', H - 24)]
    return P


def taps(hold, n, on=3, off=3):
    """n steps of the melee agent's strikes: C pressed `on` steps and let go
    `off` (each strike needs a release), with `hold` ('-' none) held all along."""
    seq, k = [], 0
    with_c = 'C' if hold == '-' else hold + '+C'
    while k < n:
        seq.append((with_c, min(on, n - k)))
        k += on
        if k < n:
            seq.append((hold, min(off, n - k)))
            k += off
    return seq


def strikes(keys, n, every=12):
    """Presses of C every `every` steps for n steps, holding `keys` (or nothing) in between."""
    seq, left = [], n
    while left > 0:
        press = min(3, left)
        seq.append(((keys + '+C') if keys != '-' else 'C', press))
        left -= press
        if left > 0:
            rest = min(every - 3, left)
            seq.append((keys, rest))
            left -= rest
    return seq


def melee_plans(H, updraft, swim=False):
    """The melee agent's patterns: strikes on the spot, running strikes, a
    jump and a dive kick, a double jump and a dive kick, a jump or a double
    jump and a spin at its top (for what flies or sits above), backing off,
    and in water rising (jump held) or sinking while striking."""
    P = {}
    for d, o in (('RIGHT', 'LEFT'), ('LEFT', 'RIGHT')):
        k = d[0]
        P['S' + k] = [(d, 1)] + taps('-', H - 1)
        P['R' + k] = taps(d, H)
        P['R15' + k] = taps(d, 15) + taps('-', H - 15)
        P['J' + k] = [(d + '+X', 12), (d, 4), (d + '+C', 3)] + taps(d, H - 19)
        P['JJ' + k] = [(d + '+X', 10), (d, 3), (d + '+X', 10), (d, 3), (d + '+C', 3)] + taps(d, H - 29)
        P['JU' + k] = [(d + '+X', 12), ('UP+C', 3), ('-', 12)] + taps(d, H - 27)  # jump, spin at the top
        P['JJU' + k] = [(d + '+X', 10), (d, 3), (d + '+X', 10), ('UP+C', 3), ('-', 12)] + taps(d, H - 38)
        P['B' + k] = [(o, 30), (d, 1)] + taps('-', H - 31)
        P['X' + k] = taps(d + '+X', H)
        P['XS' + k] = [(d, 1)] + taps('X', H - 1)
        if updraft:
            P['U' + k] = taps('UP+' + d, H)
            # Ride a lift up, step off its top toward d and strike.
            for n in (40, 80):
                P['UU%d' % n + k] = [('UP', n), (d, 6)] + taps('-', H - n - 6)
        # slower strikes, runs out and back, a plain jump, a double jump, the spin
        P['R30' + k] = [(d, 30)] + strikes('-', H - 30)
        P['RB' + k] = [(d, 20), (o, 1)] + strikes('-', H - 21)
        P['M' + k] = [(d, H)]
        P['Jp' + k] = [(d + '+X', 15), (d, H - 15)]
        P['D' + k] = [(d + '+X', 12), (d, 4), (d + '+X', 12), (d, H - 28)]
        P['SP' + k] = [(d, 1), ('X', 10), ('UP+C', 3), ('-', H - 14)]
    P['W'] = [('-', H)]
    return P


class React:
    """A plan that picks its keys step by step from the state line: the agent
    faces the boss's box, keeps level with it at a distance and attacks (the
    gun agent shoots, the melee agent strikes), and jumps over it when it comes
    near (a boss that homes in on the agent at its own height, as the black
    hand does over a bridge). It keeps no memory: in the air it holds on the
    way it flies."""

    def __init__(self, n, near=14, far=36, melee=False, gap=None):
        self.n, self.near, self.far, self.melee, self.gap = n, near, far, melee, gap

    def first(self, n):
        return React(n, self.near, self.far, self.melee, self.gap)

    def keep(self, state, attack):
        """Keeps the agent's side `gap` pixels off the box's near side, facing
        it (a held attack keeps the facing while it backs off), and attacks."""
        lo, hi = self.gap
        x, left, right = state['x'], state['tx'], state['tx'] + state['tw']
        toward, away, gap = ('LEFT', 'RIGHT', x - right) if x >= right - 2.5 else ('RIGHT', 'LEFT', left - (x + 5))
        step = int(state['step'])
        if gap < lo:
            return away + '+C'
        if gap > hi:
            return toward
        if self.melee:
            return toward + '+C' if step % 8 < 3 else toward
        return toward if step % 25 == 0 else 'C'

    def keys(self, state):
        attack = '' if self.melee else '+C'
        if not state.get('floor', 1):
            way = 'RIGHT' if state['vx'] > 0 else 'LEFT' if state['vx'] < 0 else ''
            held = '+'.join(k for k in (way, 'X' if state['vy'] < 0 else '') if k)
            return (held + attack) if held else (attack[1:] or '-')
        if state.get('tw', 0) <= 0:
            return attack[1:] or '-'
        if self.gap:
            return self.keep(state, attack)
        dx = state['tx'] + state['tw'] / 2 - (state['x'] + 2.5)
        face = 'RIGHT' if dx > 0 else 'LEFT'
        if abs(dx) < self.near:
            return face + '+X'  # over it, the way it comes from
        if abs(dx) > self.far:
            return face + attack
        step = int(state['step'])
        if self.melee:
            return face + '+C' if step % 12 < 3 else face
        return face if step % 25 == 0 else 'C'  # a held shot keeps the facing


def cut(seq, n):
    """The first n steps of seq, and the rest."""
    head, rest, left = [], [], n
    for keys, k in seq:
        if left >= k:
            head.append((keys, k))
            left -= k
        elif left > 0:
            head.append((keys, left))
            rest.append((keys, k - left))
            left = 0
        else:
            rest.append((keys, k))
    return head, rest


def length(seq):
    return sum(k for _, k in seq)


class Fight:
    def __init__(self, cfg):
        self.cfg = cfg
        self.base = open(cfg['prefix']).read().splitlines() if cfg.get('prefix') else []
        self.args = cfg['args'].split()
        self.sim_path = cfg.get('sim', 'build-test/korvenal-sim')
        self.H, self.C = cfg.get('H', 120), cfg.get('C', 20)
        self.boss_w, self.health_w = cfg.get('boss_w', 100), cfg.get('health_w', 1500)
        make = melee_plans if cfg.get('agent', 0) == 1 else plans
        self.plans = make(self.H, cfg.get('updraft', False), cfg.get('swim', False))
        if cfg.get('react'):
            r = cfg['react']
            self.plans['AI'] = React(self.H, r.get('near', 14), r.get('far', 36), cfg.get('agent', 0) == 1,
                                     r.get('gap'))
        self.home, self.aim = cfg.get('home'), cfg.get('aim')
        self.log = []  # the (keys, steps) played since `from`
        self.marks = []  # len(log) before each decision
        self.chosen = []  # the plan chosen at each decision
        self.bans = {}  # decision -> plans ruled out there
        self.rest = None  # what is left of the last plan chosen
        self.restarts = 0
        self.sim = self.start()
        self.deaths0 = self.sim.state['deaths']

    def start(self):
        lines, end = to_lines(self.log, self.cfg['from'])
        return Sim(self.sim_path, self.args, self.base + lines, end)

    def play(self, seq, played=None):
        """Plays a plan (a list of (keys, steps) or a React) and appends what
        it played to `played`; it stops at a death or the boss's fall."""
        state = self.sim.state
        steps = ((seq.keys, 1) for _ in range(seq.n)) if isinstance(seq, React) else iter(seq)
        for keys, k in steps:
            if callable(keys):
                keys = keys(state)
            state = self.sim.run(keys, k)
            if played is not None:
                played.append((keys, k))
            if state['deaths'] > self.deaths0 or state['boss'] <= 0 or state['health'] <= 0:
                break
        return state

    def score(self, state):
        # Dead, or dying (its health gone before its death is traced): a boss
        # that falls meanwhile does not count, the death wins.
        if state['deaths'] > self.deaths0 or state['health'] <= 0:
            return -1e9
        if state['boss'] <= 0:
            return 1e9 - state['step']
        s = -self.boss_w * state['boss'] + self.health_w * state['health']
        if self.home:
            hx, hy, w = self.home
            s -= w * (abs(state['x'] - hx) + abs(state['y'] - hy))
        if self.aim and state.get('tw', 0) > 0:
            w, near, far, top, bottom = self.aim
            x, y = state['x'], state['y']
            level = y + top < state['ty'] + state['th'] and y + bottom > state['ty']
            gap = max(state['tx'] - (x + 5), x - (state['tx'] + state['tw']))
            if level and near <= gap <= far:
                s += w
        return s

    def candidates(self):
        cands = dict(self.plans)
        if self.rest:
            pad = self.rest[-1][0]
            left = length(self.rest)
            cands['='] = self.rest + [(pad, self.H - left)] if left < self.H else self.rest
        return cands

    def back(self, i, why):
        j = max(0, i - self.cfg.get('back', 5))
        rule_out(self.bans, self.chosen, j)
        if j < len(self.marks):
            self.log = self.log[:self.marks[j]]
        self.marks, self.chosen, self.rest = self.marks[:j], self.chosen[:j], None
        self.sim.close()
        self.sim = self.start()
        self.restarts += 1
        print(why, 'back to', j, 'ruled out', sorted(self.bans[j]), 'step', self.sim.state['step'], flush=True)

    def save(self):
        lines, end = to_lines(self.log, self.cfg['from'])
        with open(self.cfg['out'], 'w') as f:
            f.write('\n'.join(lines) + '\n')
        return end

    def go(self):
        t0 = time.time()
        max_restarts = self.cfg.get('max_restarts', 400)
        while len(self.marks) < self.cfg.get('max', 3000):
            i = len(self.marks)
            cands = self.candidates()
            tried = []
            for name, seq in cands.items():
                if name in self.bans.get(i, ()):
                    continue
                self.sim.fork()
                # A tie goes to the plan already under way.
                tried.append((self.score(self.play(seq)) + (1 if name == '=' else 0), name))
                self.sim.unfork()
            tried.sort(reverse=True)
            if not tried or tried[0][0] <= -1e8:
                if self.restarts >= max_restarts:
                    return False
                self.back(i, 'DEATH')
                continue
            score, name = tried[0]
            if isinstance(cands[name], React):
                now, self.rest = cands[name].first(self.C), None
            else:
                now, self.rest = cut(cands[name], self.C)
            self.marks.append(len(self.log))
            self.chosen.append(name)
            played = []
            state = self.play(now, played)
            self.log.extend(played)
            print('%4d %-4s score=%11.1f step=%d x=%.0f y=%.0f health=%d boss=%g t=%.0f' % (
                i, name, score, state['step'], state['x'], state['y'], state['health'], state['boss'],
                time.time() - t0), flush=True)
            if i % 10 == 0:
                self.save()
            if state['boss'] <= 0 and state['health'] > 0:
                return True
            if state['deaths'] > self.deaths0 or state['health'] < self.cfg.get('floor', 2):
                if self.restarts >= max_restarts:
                    return False
                self.back(i + 1, 'LOW')
        return False


def main(path):
    fight = Fight(json.load(open(path)))
    print('start', fight.sim.state, flush=True)
    ok = fight.go()
    end = fight.save()
    print('OK' if ok else 'FAIL', 'end step', end, fight.sim.state, flush=True)
    fight.sim.close()
    return 0 if ok else 1


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
