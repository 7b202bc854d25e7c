Soil Till clay loam
 Soil Name: Till clay loam
 Soil Hydrologic Group: C
 Maximum rooting depth [mm]:     1200.00
 Porosity fraction from which anions are excluded: 0.500
 Crack volume potential of soil: 0.400
 Layer values from column 28:
 Depth [mm]:                     250.00      700.00     1200.00
 Bulk Density Moist [g/cc]:        1.40        1.50        1.58
 Ave. AW Incl. Rock Frag  :       0.180       0.150       0.130
 Ksat. (est.) [mm/hr]     :        5.00        2.50        1.20
 Organic Carbon [weight %]:        2.40        1.00        0.40
 Clay [weight %]          :       32.00       36.00       34.00
 Silt [weight %]          :       40.00       36.00       36.00
 Sand [weight %]          :       28.00       28.00       30.00
 Rock Fragments [vol. %]  :        2.00        4.00        6.00
 Soil Albedo (Moist)      :        0.12
 Erosion K                :       0.280
