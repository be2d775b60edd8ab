/*
 * Computes the Chinese calendar's months for the lunar years 1900-2100 and writes
 * platform/ChineseCalendarTable.cpp (on standard output). Run by hand through
 * scripts/chinese-calendar/generate; the program never links Swiss Ephemeris.
 *
 * Rules (GB/T 33661-2017, "Calculation and promulgation of the Chinese calendar"):
 * - positions are the apparent geocentric ecliptic longitudes of the Sun and the Moon;
 * - a month begins on the day, in Beijing time (UTC+8), that holds its new moon;
 *   for 1912-1928 the day is reckoned at Beijing's local mean time (116°25' E,
 *   UTC+7:45:40), as in the calendars published in those years;
 * - the month that holds the winter solstice (the Sun at 270 degrees) is the 11th;
 * - when 13 months lie from one 11th month to the next, the first of them without a
 *   major solar term (the Sun at a multiple of 30 degrees) is a leap month and takes
 *   the number of the month before it.
 *
 * Standard error lists the new moons and major solar terms that fall closest to a
 * Beijing midnight (of the time reckoning their year follows), where the day of a month's start or of a term could turn on a
 * few seconds of the ephemeris or of Delta T.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <swephexp.h>

#define SYNODIC_MONTH 29.530588861
#define TROPICAL_YEAR 365.24219
#define BEIJING_OFFSET (8.0 / 24.0)
#define BEIJING_MEAN_OFFSET ((7.0 + 45.0 / 60.0 + 40.0 / 3600.0) / 24.0)

#define FIRST_YEAR 1900
#define LAST_YEAR 2100
#define MAX_MOONS 2600
#define MAX_TERMS 2600

typedef struct {
    double ut;   /* Julian day, UT */
    long day;    /* Julian day number of the Beijing date */
} Event;

static double lon(double ut, int body, double *speed)
{
    double xx[6];
    char err[AS_MAXCH];
    int32 flags = swe_calc_ut(ut, body, SEFLG_SWIEPH | SEFLG_SPEED, xx, err);
    if (flags < 0 || !(flags & SEFLG_SWIEPH)) { /* no silent fallback to a lesser theory */
        fprintf(stderr, "swe_calc_ut: %s\n", err);
        exit(1);
    }
    if (speed)
        *speed = xx[3];
    return xx[0];
}

static double wrap180(double a)
{
    a = fmod(a, 360.0);
    if (a >= 180.0)
        a -= 360.0;
    if (a < -180.0)
        a += 360.0;
    return a;
}

/* Newton steps on the elongation of the Moon from the Sun. */
static double newMoonNear(double ut)
{
    for (int i = 0; i < 50; ++i) {
        double moonSpeed, sunSpeed;
        double d = wrap180(lon(ut, SE_MOON, &moonSpeed) - lon(ut, SE_SUN, &sunSpeed));
        double step = -d / (moonSpeed - sunSpeed);
        ut += step;
        if (fabs(step) < 1e-9)
            return ut;
    }
    fprintf(stderr, "new moon near %.5f did not converge\n", ut);
    exit(1);
}

static double sunAt(double target, double ut)
{
    for (int i = 0; i < 50; ++i) {
        double speed;
        double d = wrap180(lon(ut, SE_SUN, &speed) - target);
        double step = -d / speed;
        ut += step;
        if (fabs(step) < 1e-9)
            return ut;
    }
    fprintf(stderr, "term %.0f near %.5f did not converge\n", target, ut);
    exit(1);
}

/* The calendars of 1912-1928 counted days at Beijing's local mean time. */
static double meanTimeFrom, meanTimeTo;

static double zoneOffset(double ut)
{
    return ut >= meanTimeFrom && ut < meanTimeTo ? BEIJING_MEAN_OFFSET : BEIJING_OFFSET;
}

static long beijingDay(double ut) { return (long)floor(ut + zoneOffset(ut) + 0.5); }

/* Seconds from the nearest Beijing midnight; negative before it. */
static double secondsFromMidnight(double ut)
{
    double f = ut + zoneOffset(ut) + 0.5;
    double frac = f - floor(f);
    return (frac < 0.5 ? frac : frac - 1.0) * 86400.0;
}

static void gregorian(long jdn, int *y, int *m, int *d)
{
    double hour;
    swe_revjul((double)jdn, SE_GREG_CAL, y, m, d, &hour);
}

static void beijingTime(double ut, char *out)
{
    double f = ut + zoneOffset(ut) + 0.5;
    int y, m, d;
    gregorian((long)floor(f), &y, &m, &d);
    int tenths = (int)floor((f - floor(f)) * 864000.0);
    sprintf(out, "%04d-%02d-%02d %02d:%02d:%02d.%d %s", y, m, d, tenths / 36000,
            tenths / 600 % 60, tenths / 10 % 60, tenths % 10,
            zoneOffset(ut) == BEIJING_OFFSET ? "UTC+8" : "LMT  ");
}

static int byUt(const void *a, const void *b)
{
    double x = ((const Event *)a)->ut, y = ((const Event *)b)->ut;
    return (x > y) - (x < y);
}

static Event moons[MAX_MOONS];
static int moonCount;
static Event terms[MAX_TERMS];   /* major terms */
static double termLon[MAX_TERMS];
static int termCount;

static int monthNumber[MAX_MOONS]; /* of the month beginning at moons[i]; 0 unknown */
static int monthLeap[MAX_MOONS];

static int hasMajorTerm(int i)
{
    for (int k = 0; k < termCount; ++k)
        if (terms[k].day >= moons[i].day && terms[k].day < moons[i + 1].day)
            return 1;
    return 0;
}

static int monthHolding(long day)
{
    for (int i = 0; i + 1 < moonCount; ++i)
        if (moons[i].day <= day && day < moons[i + 1].day)
            return i;
    return -1;
}

static void findEvents(void)
{
    /* Enough on both sides for the 11th month before lunar 1900 and after lunar 2100. */
    double from = swe_julday(FIRST_YEAR - 1, 9, 1, 0.0, SE_GREG_CAL);
    double to = swe_julday(LAST_YEAR + 2, 3, 1, 0.0, SE_GREG_CAL);
    double epoch = 2451550.1; /* near the new moon of 2000-01-06 */
    for (long k = (long)floor((from - epoch) / SYNODIC_MONTH) - 1;
         epoch + k * SYNODIC_MONTH < to + SYNODIC_MONTH; ++k) {
        double ut = newMoonNear(epoch + k * SYNODIC_MONTH);
        if (ut < from || ut > to)
            continue;
        if (moonCount && fabs(ut - moons[moonCount - 1].ut) < 1.0)
            continue;
        moons[moonCount].ut = ut;
        moons[moonCount].day = beijingDay(ut);
        ++moonCount;
    }
    qsort(moons, moonCount, sizeof(Event), byUt);

    for (int year = FIRST_YEAR - 1; year <= LAST_YEAR + 2; ++year) {
        double equinox = swe_julday(year, 3, 20, 12.0, SE_GREG_CAL);
        for (int t = 0; t < 12; ++t) {
            double target = 30.0 * t;
            double ut = sunAt(target, equinox + TROPICAL_YEAR * t / 12.0);
            if (ut < from || ut > to)
                continue;
            terms[termCount].ut = ut;
            terms[termCount].day = beijingDay(ut);
            termLon[termCount] = target;
            ++termCount;
        }
    }
    /* sort the terms with their longitudes */
    for (int i = 1; i < termCount; ++i)
        for (int j = i; j > 0 && terms[j].ut < terms[j - 1].ut; --j) {
            Event e = terms[j];
            terms[j] = terms[j - 1];
            terms[j - 1] = e;
            double l = termLon[j];
            termLon[j] = termLon[j - 1];
            termLon[j - 1] = l;
        }
}

static void numberMonths(void)
{
    int elevenths[400];
    int count = 0;
    for (int k = 0; k < termCount; ++k)
        if (termLon[k] == 270.0) {
            int i = monthHolding(terms[k].day);
            if (i >= 0)
                elevenths[count++] = i;
        }
    for (int s = 0; s + 1 < count; ++s) {
        int a = elevenths[s], b = elevenths[s + 1];
        int leap = -1;
        if (b - a == 13) {
            for (int i = a + 1; i < b && leap < 0; ++i)
                if (!hasMajorTerm(i))
                    leap = i;
            if (leap < 0) {
                fprintf(stderr, "13 months without a month lacking a major term at %d\n", a);
                exit(1);
            }
        } else if (b - a != 12) {
            fprintf(stderr, "%d months between two 11th months\n", b - a);
            exit(1);
        }
        monthNumber[a] = 11;
        for (int i = a + 1; i < b; ++i) {
            monthLeap[i] = i == leap;
            monthNumber[i] = monthLeap[i] ? monthNumber[i - 1] : monthNumber[i - 1] % 12 + 1;
        }
    }
}

static void reportNearMidnight(void)
{
    long first = (long)swe_julday(1901, 1, 1, 12.0, SE_GREG_CAL);
    long last = (long)swe_julday(2100, 12, 31, 12.0, SE_GREG_CAL);
    char when[40];
    fprintf(stderr, "New moons 1901-2100 within 300 s of a Beijing midnight:\n");
    for (int i = 0; i < moonCount; ++i) {
        double s = secondsFromMidnight(moons[i].ut);
        if (moons[i].day < first || moons[i].day > last || fabs(s) > 300.0)
            continue;
        beijingTime(moons[i].ut, when);
        fprintf(stderr, "  %s  %+7.1f s  (month begins %s)\n", when, s,
                s < 0 ? "on the day before the midnight" : "on the day after the midnight");
    }
    fprintf(stderr, "Major solar terms 1901-2100 within 300 s of a Beijing midnight:\n");
    for (int k = 0; k < termCount; ++k) {
        double s = secondsFromMidnight(terms[k].ut);
        if (terms[k].day < first || terms[k].day > last || fabs(s) > 300.0)
            continue;
        /* A term moved by one day changes a month's terms only at a month's first day. */
        long other = s < 0 ? terms[k].day + 1 : terms[k].day - 1;
        int matters = monthHolding(terms[k].day) != monthHolding(other);
        beijingTime(terms[k].ut, when);
        fprintf(stderr, "  %s  %+7.1f s  sun at %3.0f  %s\n", when, s, termLon[k],
                matters ? "AT A MONTH BOUNDARY" : "inside a month: no effect");
    }
}

static void writeTable(void)
{
    printf("// Generated by scripts/chinese-calendar/generate (Swiss Ephemeris %s);\n",
           swe_version((char[AS_MAXCH]){0}));
    printf("// do not edit by hand.\n");
    printf("#include \"platform/ChineseCalendarTable.h\"\n\n");
    printf("namespace ChineseCalendarTable {\n\n");
    printf("// clang-format off\n");
    printf("const YearRow rows[] = {\n");
    int rows = 0;
    for (int i = 0; i + 1 < moonCount; ++i) {
        if (monthNumber[i] != 1 || monthLeap[i])
            continue;
        int y, m, d;
        gregorian(moons[i].day, &y, &m, &d);
        if (y < FIRST_YEAR || y > LAST_YEAR)
            continue;
        char lengths[14];
        int n = 0, leapMonth = 0;
        for (int j = i; n < 13 && j + 1 < moonCount && monthNumber[j]; ++j) {
            if (j > i && monthNumber[j] == 1 && !monthLeap[j])
                break;
            long len = moons[j + 1].day - moons[j].day;
            if (len != 29 && len != 30) {
                fprintf(stderr, "a month of %ld days\n", len);
                exit(1);
            }
            if (monthLeap[j])
                leapMonth = monthNumber[j];
            lengths[n++] = len == 30 ? '1' : '0';
        }
        lengths[n] = 0;
        if (n != 12 + (leapMonth != 0)) {
            fprintf(stderr, "lunar year %d incomplete\n", y);
            exit(1);
        }
        printf("    {%d, %2d, %2d, %2d, \"%s\"},\n", y, m, d, leapMonth, lengths);
        ++rows;
    }
    printf("};\n");
    printf("// clang-format on\n\n");
    printf("const int rowCount = %d;\n\n", rows);
    printf("} // namespace ChineseCalendarTable\n");
    if (rows != LAST_YEAR - FIRST_YEAR + 1) {
        fprintf(stderr, "%d rows\n", rows);
        exit(1);
    }
}

int main(void)
{
    swe_set_ephe_path("/usr/share/libswe/ephe");
    meanTimeFrom = swe_julday(1912, 1, 1, 0.0, SE_GREG_CAL) - BEIJING_MEAN_OFFSET;
    meanTimeTo = swe_julday(1929, 1, 1, 0.0, SE_GREG_CAL) - BEIJING_OFFSET;
    findEvents();
    numberMonths();
    reportNearMidnight();
    writeTable();
    swe_close();
    return 0;
}
